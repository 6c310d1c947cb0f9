#pragma once
// Results of the 3D physics queries, and the layer masks that filter them.

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class Collider3D;
class RigidBody3D;
class SceneObject;

// One bit per object layer (0..31). Objects on other layers match no mask.
using LayerMask = uint32_t;
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr LayerMask kAllLayers = ~LayerMask{0};
inline constexpr LayerMask kDefaultRaycastLayers = kAllLayers & ~(LayerMask{1} << kIgnoreRaycastLayer);

inline bool layerInMask(int layer, LayerMask mask) {
  return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0;
}

// Whether ray casts see trigger colliders.
enum class TriggerQuery { Hit, Ignore };

// The pointers are valid until the objects are destroyed (at the end of a frame at the
// earliest); keep Refs to hold on to them longer.
struct RaycastHit3D {
  Collider3D* collider = nullptr;
  RigidBody3D* rigidBody = nullptr;  // the collider's rigid body, nullptr when static
  SceneObject* object = nullptr;     // the rigid body's object if any, else the collider's
  Vec3 point{0.f};
  Vec3 normal{0.f};
  float distance = 0.f;
};

}  // namespace engine
