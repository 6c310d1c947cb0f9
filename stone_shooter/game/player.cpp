/*
 * Moves the cannon toward the touch, fires volleys of pooled bullets and reacts to what its hull
 * touches. GameStarted loads power and speed from Data unless the editor values are kept; onUpdate
 * then moves, clamps and shoots while GameManager reports a running game. Firing is gated by
 * _canShoot, which CanShoot clears and CoolDownStep sets again. Contacts go out as events:
 * PlayerDied for a stone, PlayerPickedUpCoin for a coin.
 */
#include "stone_shooter/game/player.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/animation/animator.h"
#include "engine/core/application.h"
#include "engine/input/screen.h"
#include "engine/physics2d/box_collider2d.h"
#include "engine/render/camera.h"
#include "framework/events/events.h"
#include "framework/pool/pools_manager.h"
#include "stone_shooter/game/bound_application.h"
#include "stone_shooter/game/bullet.h"
#include "stone_shooter/game/coin.h"
#include "stone_shooter/game/data.h"
#include "stone_shooter/game/game_manager.h"
#include "stone_shooter/game/stone.h"
#include "stone_shooter/game/universal_input.h"

namespace Quarrix {

using Orlix::Events;

float cameraHalfWidth(const engine::Application& app) {
  const engine::Camera* camera = engine::Camera::main(app);
  const auto* screen = app.find<engine::Screen>();
  if (!camera || !screen) return 0.f;
  // World units per pixel times half the screen width. Orthographic size 5 on a 1080 by 1920
  // screen gives 10 / 1920 * 1080 * 0.5 = 2.8125.
  return ((2.f * camera->orthographicSize()) / static_cast<float>(screen->height())) * static_cast<float>(screen->width()) * 0.5f;
}

void Player::onCreate() {
  BoundApplication::Bind(app());
  if (auto* box = getComponent<engine::BoxCollider2D>()) box->setTrigger(true);
  if (const engine::Camera* camera = engine::Camera::main(app())) {
    const float halfWidth = cameraHalfWidth(app());
    const float cameraX = camera->transform().position().x;
    // With the camera at x 0, a half width of 2.8 and an offset of 0.6, the centre may move
    // between -2.2 and 2.2.
    _cameraBounds.x = _boundOffset + (cameraX - halfWidth);
    _cameraBounds.y = (halfWidth + cameraX) - _boundOffset;
  } else {
    app().log().error("Player on '" + object().path() + "': no main camera; the cannon stays where it is");
    _cameraBounds = engine::Vec2(transform().position().x);
  }
  Events::GameStarted += {this, &Player::OnGameStarted};
}

void Player::onDestroy() { Events::GameStarted -= {this, &Player::OnGameStarted}; }

void Player::OnGameStarted() {
  if (!_useInspectorValues) {
    _shootPower = Data::GetShootPower();
    _shootSpeed = static_cast<float>(Data::GetShootSpeed());
  }
  if (auto* animator = getComponent<engine::Animator>()) animator->setEnabled(false);
}

void Player::onUpdate() {
  // The cooldown steps once per frame after this frame's volley check (a volley that starts
  // it takes its first step at once), in every game state, as a timed routine would.
  const bool cooling = !_canShoot;
  if (GameManager::IsGameStarted() && !GameManager::IsGameFinished()) {
    const float x = GetPositionX();
    // Share of the remaining distance covered in this frame: a rate of 8 at 0.02 s gives 0.16. The
    // clamp to 1 keeps a long frame from overshooting the touch.
    const float t = std::clamp(_movementSpeed * app().time().deltaTime(), 0.f, 1.f);
    SetPositionX(x + (UniversalInput::GetTouchPointX() - x) * t);
    CheckBounds();
    if (UniversalInput::IsPressed()) Shoot();
  }
  // The flag was read before Shoot, so a volley fired in this frame, already stepped once by
  // CanShoot, is not stepped twice.
  if (cooling) CoolDownStep();
}

void Player::onDisable() {
  Base::onDisable();
  // A routine ends with its object's deactivation; the cooldown does too, and the cannon
  // can shoot again when it comes back.
  _canShoot = true;
}

void Player::CheckBounds() {
  const float x = GetPositionX();
  if (x < _cameraBounds.x)
    SetPositionX(_cameraBounds.x);
  else if (x > _cameraBounds.y)
    SetPositionX(_cameraBounds.y);
}

void Player::Shoot() {
  if (!_canShoot) return;
  // Written as a negation so that NaN is refused along with zero and negative speeds.
  if (!(_shootSpeed > 0.f)) {
    if (!reportedNoSpeed_) app().log().error("Player on '" + object().path() + "': _shootSpeed must be above 0; the cannon does not fire");
    reportedNoSpeed_ = true;
    return;
  }
  // Checked ahead of CanShoot, so a throw leaves the cooldown untouched as well.
  for (size_t i = 0; i < _bulletPositions.size(); ++i)
    if (!_bulletPositions[i])
      throw std::logic_error("Player on '" + object().path() + "': muzzle " + std::to_string(i) + " of _bulletPositions is empty");
  CanShoot(1.f / _shootSpeed);
  for (const auto& muzzle : _bulletPositions) {
    Bullet& bullet = Orlix::Pool::PoolsManager::RetrieveElement<Bullet>();
    bullet.SetPosition(muzzle->transform().position());
    bullet.SetShootPower(_shootPower);
  }
  Events::PlayerShoot.Call();
}

void Player::CanShoot(float time) {
  _canShoot = false;
  cooldownLeft_ = time;
  CoolDownStep();
}

// The time is tested before it is reduced. With 0.05 s left and frames of 0.02 s, three steps
// bring it to about -0.01 and the fourth sets _canShoot. That step follows the volley check, so
// the next volley can leave one frame later.
void Player::CoolDownStep() {
  if (cooldownLeft_ > 0.f)
    cooldownLeft_ -= app().time().deltaTime();
  else
    _canShoot = true;
}

void Player::onTriggerEnter2D(engine::Collider2D& other) {
  // Once GameManager has handled PlayerDied, further contacts neither end the game again nor
  // collect coins.
  if (GameManager::IsGameFinished()) return;
  engine::SceneObject& o = other.object();
  if (Stone* stone = o.getComponent<Stone>()) {
    stone->DisableMovement();
    Events::PlayerDied.Call();
  } else if (Coin* coin = o.getComponent<Coin>()) {
    coin->OnPickedUp();
    Events::PlayerPickedUpCoin.Call(*coin);
  }
}

}  // namespace Quarrix
