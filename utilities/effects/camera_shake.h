#pragma once
// CameraShake: jitters the main camera around the place it had when this component started,
// for `duration` seconds, whenever another component sets `shooldshake`. Enemies and extra
// weapons raise the flag; nothing else needs to be called.

#include "engine/core/component.h"
#include "engine/core/math.h"

class CameraShake : public engine::Component {
 public:
  float power = 0.7f;           // shake radius in world units
  float duration = 1.f;         // remaining shake time; counts down while shaking
  engine::Ref<engine::Transform> camera;
  float slowdownamount = 1.f;   // seconds of `duration` used per second
  bool shooldshake = false;     // raise to start a shake; cleared when it ends
  engine::Vec3 startPosition{0.f};
  float initialDuration = 0.f;

  void onStart() override;
  void onUpdate() override;
};
