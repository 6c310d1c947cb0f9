/*
 * Holds a collider's settings and passes changes on to the physics service while the collider is
 * registered there. Each setter stores the value first, because the service reads it back from the
 * component. Without a service the value simply waits for the fixture built after onEnable.
 */
#include "engine/physics2d/collider2d.h"

#include "engine/core/application.h"
#include "engine/physics2d/checks2d.h"
#include "engine/physics2d/collision2d.h"
#include "engine/physics2d/physics2d.h"

namespace engine {

using namespace physics2d_detail;

SceneObject& Collision2D::object() const { return collider->object(); }

void Collider2D::setTrigger(bool trigger) {
  // An unchanged flag returns early, since a rebuild would end the contacts for nothing.
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  if (physics_) physics_->colliderChanged(*this);
}

void Collider2D::setFriction(float friction) {
  requireNonNegative("collider friction", friction);
  friction_ = friction;
  // Materials are updated on the existing fixture, so contacts survive, unlike after shapeChanged.
  if (physics_) physics_->materialChanged(*this);
}

void Collider2D::setBounciness(float bounciness) {
  requireNonNegative("collider bounciness", bounciness);
  bounciness_ = bounciness;
  if (physics_) physics_->materialChanged(*this);
}

void Collider2D::setOffset(Vec2 offset) {
  requireFinite("collider offset", offset);
  offset_ = offset;
  shapeChanged();
}

void Collider2D::shapeChanged() {
  if (physics_) physics_->colliderChanged(*this);
}

RigidBody2D* Collider2D::attachedRigidBody() const { return physics_ ? physics_->carrierOf(*this) : nullptr; }

bool Collider2D::isInWorld() const { return physics_ && physics_->hasFixture(*this); }

void Collider2D::onEnable() {
  Physics2D* physics = app().find<Physics2D>();
  if (!physics) throw std::logic_error("a 2D collider on '" + object().path() + "' needs the 2D physics service (installPhysics2D)");
  physics->addCollider(*this);
}

void Collider2D::onDisable() {
  if (physics_) physics_->removeCollider(*this);
}

}  // namespace engine
