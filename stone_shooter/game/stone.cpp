/*
 * Tracks a stone's hit points from bullet contact to break-up. A trigger contact lowers the HP,
 * redraws the label and cracks and starts the flash, which the frame update then fades. When the
 * HP reaches zero or less, the same contact handler runs the whole break: children and coins are
 * released, then the event goes out, then the object is destroyed. Movement is switched on and off
 * through the body and collider references cached at creation, so both switches do nothing before
 * that.
 */
#include "stone_shooter/game/stone.h"

#include <algorithm>
#include <limits>

#include "engine/core/application.h"
#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/rigid_body2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/text.h"
#include "framework/events/events.h"
#include "stone_shooter/game/bullet.h"
#include "stone_shooter/game/coin.h"
#include "stone_shooter/game/game_manager.h"
#include "stone_shooter/game/number_formatter_manager.h"

namespace Quarrix {

using Orlix::Events;

namespace {
constexpr float kFlashSeconds = 0.1f;
constexpr float kFlashOpacity = 0.8f;  // at the hit
}  // namespace

void Stone::onCreate() {
  rigidBody_ = engine::Ref<engine::RigidBody2D>(getComponent<engine::RigidBody2D>());
  collider_ = engine::Ref<engine::Collider2D>(getComponent<engine::Collider2D>());
}

void Stone::onStart() {
  for (const auto& child : _childStones) {
    Stone* c = child.get();
    if (!c) continue;
    c->object().setActive(false);
    c->DisableMovement();
  }
}

void Stone::DisableMovement() {
  if (auto* c = collider_.get()) c->setTrigger(true);
  if (auto* rb = rigidBody_.get()) {
    rb->setKinematic(true);
    rb->setVelocity(engine::Vec2(0.f));
    rb->setAngularVelocity(0.f);
  }
}

void Stone::EnableMovement() {
  if (auto* c = collider_.get()) c->setTrigger(false);
  if (auto* rb = rigidBody_.get()) {
    rb->setKinematic(false);
    rb->setVelocity(_startFlyingVelocity);
  }
}

// Also resets the baseline for the cracks, so a stone given 50 HP after damage shows none. Until
// this is called the baseline is 0 and hits leave the cracks hidden.
void Stone::UpdateHP(int newHP) {
  _hp = newHP;
  fullHP_ = newHP;
  ShowHP();
}

void Stone::ShowHP() {
  if (engine::Text* t = _hpText.get()) t->setText(NumberFormatterManager::ToKMB(static_cast<float>(_hp)));
  engine::SpriteRenderer* cracks = _cracks.get();
  if (!cracks || _crackSprites.empty()) return;
  const double lost = fullHP_ > 0 ? 1.0 - static_cast<double>(std::max(_hp, 0)) / fullHP_ : 0.0;
  // With 3 sprites, 10 HP left of 20 gives 0.5 * 4 = stage 2, the second sprite. A full loss gives
  // stage 4, which the min below holds to the last sprite.
  const auto stage = static_cast<size_t>(std::clamp(lost, 0.0, 1.0) * static_cast<double>(_crackSprites.size() + 1));
  cracks->setSprite(stage == 0 ? std::string() : _crackSprites[std::min(stage, _crackSprites.size()) - 1]);
}

void Stone::onTriggerEnter2D(engine::Collider2D& other) {
  if (broken_) return;
  Bullet* bullet = other.object().getComponent<Bullet>();
  // A bullet that an earlier stone of this step already took back is out of play.
  if (!bullet || !bullet->IsOut() || GameManager::IsGameFinished()) return;
  const int power = bullet->ShootPower();
  // Held in the int range: hit points and power may be anything a scene or a store gives.
  const int newHP = static_cast<int>(std::clamp<long long>(static_cast<long long>(_hp) - power,
                                                           std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  // Overkill is not counted: 5 HP hit by power 8 reports 5, though the stored HP becomes -3. This
  // needs the old _hp, so it comes before the assignment.
  const int damage = newHP >= 0 ? power : _hp;
  bullet->ReturnToPool();
  Events::BulletHitStone.Call(static_cast<float>(damage));
  _hp = newHP;
  ShowHP();
  flashLeft_ = kFlashSeconds;
  if (engine::SpriteRenderer* flash = _flash.get()) flash->color.a = kFlashOpacity;
  if (_hp <= 0) StoneBroken();
}

void Stone::onUpdate() {
  if (flashLeft_ <= 0.f) return;
  // Stopping at exactly 0 makes the last step write alpha 0 before the early return takes over.
  // Halfway, 0.05 s left gives 0.8 * 0.05 / 0.1 = 0.4.
  flashLeft_ = std::max(0.f, flashLeft_ - app().time().deltaTime());
  if (engine::SpriteRenderer* flash = _flash.get()) flash->color.a = kFlashOpacity * flashLeft_ / kFlashSeconds;
}

void Stone::StoneBroken() {
  broken_ = true;
  // Out of the world at once, so the released children do not push against the shell that
  // stays until the end of the frame.
  if (auto* c = collider_.get()) c->setEnabled(false);
  DropChildStones();
  DropCoins();
  // Handlers receive the stone by reference, so this precedes the destroy; the children are
  // already detached by then.
  Events::StoneBroken.Call(*this);
  object().destroy();
}

void Stone::DropChildStones() {
  for (const auto& child : _childStones) {
    Stone* c = child.get();
    if (!c) continue;
    c->object().setActive(true);
    c->object().unparent();
    c->EnableMovement();
  }
}

void Stone::DropCoins() {
  for (const auto& coin : _coins)
    if (Coin* c = coin.get()) c->Throw();
}

}  // namespace Quarrix
