#pragma once
// KeepInSight: an enemy's drawing kept inside the screen. Where the object stands so near a
// side of the screen that its drawing (`reach` to either side of its centre, across the main
// camera's view) would be cut, its drawn children are shifted across the view until the
// drawing touches that side from within; elsewhere they stand where the scene put them. The
// object itself, its colliders and everything the battle's rules read stay where they are.
//
// The drawn objects are children of this component's object (its model, its health label),
// and the drawing is narrower than three fifths of the screen.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"

class KeepInSight : public engine::Component {
 public:
  std::vector<engine::Ref<engine::SceneObject>> drawn;
  float reach = 0.5f;  // world units to either side of the centre

  // The world shift across the view that keeps a drawing at `at` inside the screen, or none.
  engine::Vec3 shiftFor(const engine::Vec3& at) const;

  void onStart() override;
  void onUpdate() override;

 private:
  std::vector<engine::Vec3> placed_;  // the drawn objects' own local positions
};
