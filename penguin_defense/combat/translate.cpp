/*
 * Looks the rigid body up once at start and sets its velocity through that reference each frame,
 * so a changed speed takes effect at the next update.
 */
#include "penguin_defense/combat/translate.h"

#include "engine/core/transform.h"
#include "penguin_defense/combat/scene_links.h"

void Translate::onStart() {
  body_ = engine::Ref<engine::RigidBody3D>(getComponent<engine::RigidBody3D>());
  if (!body_) combat::reportProblem(*this, "no RigidBody3D on the object to move");
}

void Translate::onUpdate() {
  if (engine::RigidBody3D* body = body_.get()) body->setVelocity(transform().forward() * speed);
}
