#pragma once
// Pieces of a play scene built in code: the game's managers, a cannon with two muzzles, and
// stones (with children and coins) made directly as components.

#include <vector>

#include "engine/physics2d/box_collider2d.h"
#include "engine/physics2d/circle_collider2d.h"
#include "engine/physics2d/rigid_body2d.h"
#include "engine/ui/text.h"
#include "framework/pool/pools_manager.h"
#include "stone_shooter/game/bullet.h"
#include "stone_shooter/game/coin.h"
#include "stone_shooter/game/coin_manager.h"
#include "stone_shooter/game/game_manager.h"
#include "stone_shooter/game/player.h"
#include "stone_shooter/game/score_manager.h"
#include "stone_shooter/game/stone.h"
#include "tests/stone_shooter/support/shooter_app.h"

namespace shooter_test {

inline void addManagers(engine::Scene& s) {
  s.createObject("GameManager").addComponent<Quarrix::GameManager>();
  s.createObject("Score").addComponent<Quarrix::ScoreManager>();
  s.createObject("Coins").addComponent<Quarrix::CoinManager>();
}

// A cannon at (0, -4): kinematic body, trigger hull 1 x 1, muzzles at (±0.2, 0.6).
inline Quarrix::Player& addCannon(engine::Scene& s, int muzzles = 2) {
  engine::SceneObject& o = s.createObject("Player");
  o.transform().setPosition({0.f, -4.f, 0.f});
  o.addComponent<engine::RigidBody2D>().setKinematic(true);
  o.addComponent<engine::BoxCollider2D>();
  std::vector<engine::Ref<engine::SceneObject>> tips;
  for (int i = 0; i < muzzles; ++i) {
    engine::SceneObject& m = s.createObject("Muzzle" + std::to_string(i), &o);
    m.transform().setLocalPosition({i == 0 ? -0.2f : 0.2f, 0.6f, 0.f});
    tips.emplace_back(&m);
  }
  auto& p = o.addComponent<Quarrix::Player>();
  p._bulletPositions = tips;
  return p;
}

// A dynamic stone with a circle of `radius` and a label, placed at world `at`.
inline Quarrix::Stone& makeStone(engine::Application& app, engine::Vec2 at, int hp, engine::SceneObject* parent = nullptr,
                                 float radius = 0.4f) {
  engine::SceneObject& o = app.createObject("Stone", parent);
  o.transform().setPosition({at, 0.f});
  o.addComponent<engine::RigidBody2D>();
  o.addComponent<engine::CircleCollider2D>().setRadius(radius);
  engine::SceneObject& label = app.createObject("HP", &o, true);
  auto& text = label.addComponent<engine::Text>();
  auto& stone = o.addComponent<Quarrix::Stone>();
  stone._hpText = engine::Ref<engine::Text>(&text);
  stone.UpdateHP(hp);
  return stone;
}

inline Quarrix::Coin& makeCoin(engine::Application& app, engine::SceneObject& parent, engine::Vec2 at, engine::Vec2 thrown) {
  engine::SceneObject& o = app.createObject("Coin", &parent);
  o.transform().setPosition({at, 0.f});
  o.addComponent<engine::RigidBody2D>();
  o.addComponent<engine::CircleCollider2D>().setRadius(0.15f);
  auto& coin = o.addComponent<Quarrix::Coin>();
  coin._thrownVelocity = thrown;
  return coin;
}

// A bullet out of the pool at a world point with a power.
inline Quarrix::Bullet& fire(engine::Vec2 at, int power) {
  auto& b = Orlix::Pool::PoolsManager::RetrieveElement<Quarrix::Bullet>();
  b.SetPosition({at, 0.f});
  b.SetShootPower(power);
  return b;
}

inline std::string hpText(const Quarrix::Stone& s) { return s._hpText->text(); }

}  // namespace shooter_test
