/*
 * Ties a 3D collider's settings and lifetime to the physics world. Enabling looks up the service
 * and registers the collider; disabling unregisters it and drops the pointer. In between, a
 * changed setting is announced through shapeChanged, which does nothing while no service is held.
 */
#include "engine/physics3d/collider3d.h"

#include "engine/core/application.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/physics_world3d.h"

namespace engine {

void Collider3D::setTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  shapeChanged();
}

void Collider3D::setOffset(const Vec3& offset) {
  if (offset == offset_) return;
  offset_ = offset;
  shapeChanged();
}

void Collider3D::shapeChanged() {
  if (physics_) physics_->world().colliderChanged(*this);
}

RigidBody3D* Collider3D::attachedRigidBody() const { return physics_ ? physics_->world().bodyOf(*this) : nullptr; }

void Collider3D::onEnable() {
  physics_ = app().find<Physics3D>();
  if (!physics_) {
    // A missing service is logged, not thrown: the collider joins no world and its setters only
    // store.
    app().log().error(typeName() + " on '" + object().path() + "': no 3D physics world (installPhysics3D was not called)");
    return;
  }
  physics_->world().addCollider(*this);
}

void Collider3D::onDisable() {
  if (physics_) physics_->world().removeCollider(*this);
  physics_ = nullptr;
}

}  // namespace engine
