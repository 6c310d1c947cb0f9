/*
 * Keeps the settings of a body and passes changes on to the physics world while the component is
 * attached to one. physics_ is set in onEnable and cleared in onDisable; while it is null the
 * setters only store their value. A velocity is read from the world's dynamic body when there is
 * one and from the stored field otherwise.
 */
#include "engine/physics3d/rigid_body3d.h"

#include "engine/core/application.h"
#include "engine/physics3d/bullet_convert.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/physics_world3d.h"

namespace engine {

void RigidBody3D::changed() {
  if (physics_) physics_->world().bodyChanged(*this);
}

void RigidBody3D::setKinematic(bool kinematic) {
  if (kinematic == isKinematic_) return;
  // Keep the speed the body had, so a body let go keeps what was last set or reached.
  velocity_ = velocity();
  // Both velocities are read before the flag flips and the world is told, while the world still
  // holds the body in its old mode.
  angularVelocity_ = angularVelocity();
  isKinematic_ = kinematic;
  changed();
}

void RigidBody3D::setUseGravity(bool use) {
  if (use == useGravity_) return;
  useGravity_ = use;
  changed();
}

void RigidBody3D::setMass(float mass) {
  // An unchanged value does not disturb the world. NaN never equals itself, so it is passed on
  // each time.
  if (mass == mass_) return;
  mass_ = mass;
  changed();
}

void RigidBody3D::setDrag(float drag) {
  if (drag == drag_) return;
  drag_ = drag;
  changed();
}

void RigidBody3D::setAngularDrag(float drag) {
  if (drag == angularDrag_) return;
  angularDrag_ = drag;
  changed();
}

Vec3 RigidBody3D::velocity() const {
  if (physics_)
    if (const btRigidBody* b = physics_->world().dynamicBody(*this)) return fromBt(b->getLinearVelocity());
  return velocity_;
}

void RigidBody3D::setVelocity(const Vec3& velocity) {
  // pushVelocity is given the whole body, so the stored spin is brought up to date first; a stale
  // one could replace what the simulation had reached.
  angularVelocity_ = angularVelocity();
  velocity_ = velocity;
  if (physics_) physics_->world().pushVelocity(*this);
}

Vec3 RigidBody3D::angularVelocity() const {
  if (physics_)
    if (const btRigidBody* b = physics_->world().dynamicBody(*this)) return fromBt(b->getAngularVelocity());
  return angularVelocity_;
}

void RigidBody3D::setAngularVelocity(const Vec3& velocity) {
  // The parameter hides the method of the same name, hence this->.
  velocity_ = this->velocity();
  angularVelocity_ = velocity;
  if (physics_) physics_->world().pushVelocity(*this);
}

void RigidBody3D::addExplosionForce(float power, const Vec3& centre, float radius, float upwardsModifier) {
  // Without a world the force is dropped, not kept for later.
  if (physics_) physics_->addExplosionForce(*this, power, centre, radius, upwardsModifier);
}

void RigidBody3D::onEnable() {
  physics_ = app().find<Physics3D>();
  if (!physics_) {
    app().log().error("RigidBody3D on '" + object().path() + "': no 3D physics world (installPhysics3D was not called)");
    return;
  }
  physics_->world().addBody(*this);
}

void RigidBody3D::onDisable() {
  // The world has to let go of the body while physics_ still points to it.
  if (physics_) physics_->world().removeBody(*this);
  physics_ = nullptr;
}

}  // namespace engine
