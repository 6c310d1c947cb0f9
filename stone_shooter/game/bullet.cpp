/*
 * A bullet cycles between pool and flight, with out_ recording which side it is on. Retrieval
 * raises the flag and sets the velocity, and the return hook clears it.
 */
#include "stone_shooter/game/bullet.h"

#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/rigid_body2d.h"
#include "framework/pool/pools_manager.h"

namespace Quarrix {

void Bullet::onCreate() {
  rigidBody_ = engine::Ref<engine::RigidBody2D>(getComponent<engine::RigidBody2D>());
  collider_ = engine::Ref<engine::Collider2D>(getComponent<engine::Collider2D>());
  if (auto* rb = rigidBody_.get()) rb->setKinematic(true);
  if (auto* c = collider_.get()) c->setTrigger(true);
}

void Bullet::OnRetrieved() {
  PoolableElement::OnRetrieved();
  out_ = true;
  if (auto* rb = rigidBody_.get()) rb->setVelocity(_bulletVelocity);
}

void Bullet::OnReturned() {
  PoolableElement::OnReturned();
  out_ = false;
}

void Bullet::onUpdate() {
  // The height test covers bullets that hit nothing.
  if (GetPositionY() > kReturnHeight) ReturnToPool();
}

void Bullet::ReturnToPool() {
  // Leaving the view and hitting a stone can both ask for a return; the flag lets only the first
  // through.
  if (!out_) return;
  Orlix::Pool::PoolsManager::ReturnElement(*this);
}

}  // namespace Quarrix
