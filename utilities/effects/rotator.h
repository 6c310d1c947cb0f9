#pragma once
// Rotator: turns its object steadily about the world's vertical axis through the origin, so an
// object off the axis orbits it (menu props, pickups).

#include "engine/core/component.h"

class Rotator : public engine::Component {
 public:
  float rotateSpeed = 0.f;  // degrees per second

  void onUpdate() override;
};
