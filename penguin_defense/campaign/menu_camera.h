#pragma once
// MenuCamera: eases the menu camera towards one of three poses — its start pose, the shop
// waypoint or the level waypoint — by a fixed share of the remaining way in every frame (so the
// glide is quicker at higher frame rates).

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"

class MenuCamera : public engine::Component {
 public:
  engine::Vec3 startPosition{0.f};
  engine::Quat startRotation = engine::identityQuat();
  engine::Vec3 desiredPosition{0.f};
  engine::Quat desiredRotation = engine::identityQuat();
  engine::Ref<engine::SceneObject> shopwaypoint;
  engine::Ref<engine::SceneObject> levelwaypoint;

  static constexpr float kShare = 0.2f;  // of the remaining way, per frame

  void BacktoMenu();
  void movetoshop();
  void movetoLevel();

  void onStart() override;
  void onUpdate() override;

 private:
  void moveTo(const engine::Ref<engine::SceneObject>& waypoint, const char* field);
};
