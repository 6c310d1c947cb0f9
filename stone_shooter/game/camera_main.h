#pragma once
// CameraMain: glides the camera from its menu framing (its place in the scene) to its game
// framing when a game starts, once per scene load.

#include "engine/assets/schema.h"
#include "engine/core/math.h"
#include "engine/tween/ease.h"
#include "framework/core/base.h"
#include "stone_shooter/game/ease_field.h"

namespace Quarrix {

struct CameraState {
  engine::Vec3 position{0.f};
  engine::tween::Ease ease = engine::tween::Ease::Linear;
  float time = 0.f;

  static void describe(engine::Schema<CameraState>& s) {
    s.field("position", &CameraState::position).field("ease", &CameraState::ease).field("time", &CameraState::time);
  }
};

class CameraMain : public Orlix::Core::Base {
 public:
  CameraState gameState;  // editor field

  // Subscribes to GameStarted and asks for 60 frames a second.
  void onCreate() override;
  void onDestroy() override;
  virtual void OnGameStarted();
  virtual void TweenCameraState(const CameraState& state);
};

}  // namespace Quarrix
