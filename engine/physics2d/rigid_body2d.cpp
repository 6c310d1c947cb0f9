/*
 * Keeps a 2D body's settings in fields and mirrors them to the Box2D body while there is one.
 * Velocity setters write both copies; type, gravity scale, mass and rotation lock are stored first
 * and then announced to the physics service. Getters of motion and placement ask the live body and
 * fall back to the fields or the transform. Enabling and disabling add the body to the service and
 * remove it.
 */
#include "engine/physics2d/rigid_body2d.h"

#include <box2d/box2d.h>

#include "engine/core/application.h"
#include "engine/physics2d/checks2d.h"
#include "engine/physics2d/physics2d.h"

namespace engine {

using namespace physics2d_detail;

b2Body* RigidBody2D::body() const { return physics_ ? physics_->bodyOf(*this) : nullptr; }

void RigidBody2D::setBodyType(BodyType2D type) {
  if (type == type_) return;
  // The fields hold the last values set, not what the simulation made of them: after
  // setVelocity((0, 5)) a body slowed by gravity may move at (0, 3), and that is the value to
  // carry over.
  if (b2Body* b = body()) {
    // Keep what the body is doing now; a static body comes to rest.
    velocity_ = Vec2(b->GetLinearVelocity().x, b->GetLinearVelocity().y);
    // Box2D works in radians, the field in degrees: about 3.14 is stored as 180.
    angularVelocity_ = glm::degrees(b->GetAngularVelocity());
  }
  type_ = type;
  // Called after the store, since bodyChanged gets only this object and not the new type.
  if (physics_) physics_->bodyChanged(*this);
}

Vec2 RigidBody2D::velocity() const {
  if (const b2Body* b = body()) return Vec2(b->GetLinearVelocity().x, b->GetLinearVelocity().y);
  return velocity_;
}

void RigidBody2D::setVelocity(Vec2 velocity) {
  requireFinite("RigidBody2D velocity", velocity);
  velocity_ = velocity;
  if (b2Body* b = body()) b->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

float RigidBody2D::angularVelocity() const {
  if (const b2Body* b = body()) return glm::degrees(b->GetAngularVelocity());
  return angularVelocity_;
}

void RigidBody2D::setAngularVelocity(float degreesPerSecond) {
  requireFinite("RigidBody2D angular velocity", degreesPerSecond);
  angularVelocity_ = degreesPerSecond;
  if (b2Body* b = body()) b->SetAngularVelocity(glm::radians(degreesPerSecond));
}

void RigidBody2D::setGravityScale(float scale) {
  requireFinite("RigidBody2D gravity scale", scale);
  gravityScale_ = scale;
  if (physics_) physics_->bodyChanged(*this);
}

void RigidBody2D::setMass(float mass) {
  requirePositive("RigidBody2D mass", mass);
  mass_ = mass;
  if (physics_) physics_->bodyChanged(*this);
}

void RigidBody2D::setFreezeRotation(bool freeze) {
  freezeRotation_ = freeze;
  if (physics_) physics_->bodyChanged(*this);
}

Vec2 RigidBody2D::position() const {
  if (const b2Body* b = body()) return Vec2(b->GetPosition().x, b->GetPosition().y);
  const Vec3 p = transform().position();
  return Vec2(p.x, p.y);
}

float RigidBody2D::rotation() const {
  if (const b2Body* b = body()) return glm::degrees(b->GetAngle());
  return transform().eulerAngles().z;
}

bool RigidBody2D::isInWorld() const { return body() != nullptr; }

bool RigidBody2D::isAwake() const {
  const b2Body* b = body();
  return b && b->IsAwake();
}

void RigidBody2D::onEnable() {
  Physics2D* physics = app().find<Physics2D>();
  if (!physics) throw std::logic_error("RigidBody2D on '" + object().path() + "' needs the 2D physics service (installPhysics2D)");
  physics->addBody(*this);
}

void RigidBody2D::onDisable() {
  // physics_ is null when onEnable threw before registering, so there is nothing to remove.
  if (physics_) physics_->removeBody(*this);
}

}  // namespace engine
