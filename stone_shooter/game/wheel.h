#pragma once
// Wheel: turns a wheel sprite by the cannon's horizontal travel, one full turn per
// π × diameter, clockwise when the cannon goes right; in every game state.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace Quarrix {

class Wheel : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> _player;  // editor field: the cannon

  // Reads the cannon's x and the sprite's width (its own units, no scale).
  void onCreate() override;
  void onUpdate() override;

  float WheelDiameter() const { return _wheelDiameter; }

 private:
  float _lastPlayerPositionX = 0.f;
  float _wheelDiameter = 0.f;
};

}  // namespace Quarrix
