#include "stone_shooter/game/coin.h"

#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/rigid_body2d.h"

namespace Quarrix {

void Coin::onCreate() {
  rigidBody_ = engine::Ref<engine::RigidBody2D>(getComponent<engine::RigidBody2D>());
  collider_ = engine::Ref<engine::Collider2D>(getComponent<engine::Collider2D>());
  if (auto* rb = rigidBody_.get()) rb->setKinematic(true);
  if (auto* c = collider_.get()) c->setTrigger(true);
  Deactivate();
}

void Coin::Throw() {
  Unparent();
  Activate();
  // A coin that was never active is created by that activation, which hides it: show it again.
  if (!object().activeSelf()) Activate();
  if (auto* c = collider_.get()) c->setTrigger(false);
  if (auto* rb = rigidBody_.get()) {
    rb->setKinematic(false);
    rb->setVelocity(_thrownVelocity);
  }
}

void Coin::OnPickedUp() { object().destroy(); }

}  // namespace Quarrix
