#pragma once
// bulletController: what a projectile does to what it strikes — damages an enemy, collects a
// coin, or sets off a mine (and goes with it). Its flight and its removal after an enemy hit
// belong to other components of the projectile's template.

#include "engine/core/component.h"

class bulletController : public engine::Component {
 public:
  float damageToGive = 0.f;  // damage of one hit

  void onCollisionEnter3D(const engine::Collision3D& contact) override;
};
