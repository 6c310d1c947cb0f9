#include "stone_shooter/game/coin.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/rigid_body2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "stone_shooter/game/player.h"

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
  KeepLookInView();  // drawn this frame already, before its first update
}

void Coin::OnPickedUp() { object().destroy(); }

void Coin::onUpdate() { KeepLookInView(); }

void Coin::KeepLookInView() {
  engine::SpriteRenderer* look = _look.get();
  const engine::Camera* camera = engine::Camera::main(app());
  if (!look || !camera) return;
  const float x = transform().position().x, middle = camera->transform().position().x;
  const float half = cameraHalfWidth(app()), r = look->bounds().size.x * 0.5f;
  const float drawn = half > r ? std::clamp(x, middle - half + r, middle + half - r) : x;
  engine::Vec3 at = look->transform().localPosition();
  const float lean = (drawn - x) / std::max(1e-6f, transform().lossyScale().x);
  if (at.x == lean) return;  // a placement set anew marks the picture as moved
  at.x = lean;
  look->transform().setLocalPosition(at);
}

}  // namespace Quarrix
