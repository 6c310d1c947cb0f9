#pragma once
// Translate: keeps its object's rigid body moving along the object's forward direction at a
// constant speed, re-applied every frame so turns carry the motion with them.

#include "engine/core/component.h"
#include "engine/physics3d/rigid_body3d.h"

class Translate : public engine::Component {
 public:
  float speed = 0.05f;  // world units per second

  void onStart() override;
  void onUpdate() override;

 private:
  engine::Ref<engine::RigidBody3D> body_;
};
