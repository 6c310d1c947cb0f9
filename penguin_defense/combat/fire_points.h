#pragma once
// Where a defender's projectile starts: the position and rotation of one of its fire points.

#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene_object.h"

namespace combat {

struct Muzzle {
  engine::Vec3 position{0.f};
  engine::Quat rotation = engine::identityQuat();
};

// The fire point at index, clamped into the list (a stored index may outrun a scene's list);
// false when the list is empty or the entry's object is gone.
bool muzzleAt(const std::vector<engine::Ref<engine::SceneObject>>& points, int index, Muzzle& out);

}  // namespace combat
