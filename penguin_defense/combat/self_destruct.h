#pragma once
// SelfDestruct: removes its object a fixed time after it appears, and optionally at its first
// collision. Projectiles and one-off effects carry it so copies never pile up in a battle.

#include "engine/core/component.h"

class SelfDestruct : public engine::Component {
 public:
  float lifetime = 3.f;          // seconds after the object starts; 0 or below keeps it
  bool onCollision = false;      // also remove it when its first collision begins

  void onStart() override;
  void onCollisionEnter3D(const engine::Collision3D& contact) override;
};
