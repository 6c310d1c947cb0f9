/*
 * Plays as a small state machine: beforeFrame first finishes a pending tap, then reads the phase
 * from the game manager, counts down any wait, and only then lets menu, play or the game-over
 * branch act. Those branches share one finger, so releaseNext_ (a tap to end) and holding_ (a
 * finger kept down) must stay in step with what was pressed. Separately, handlers on the game's
 * global events fill games_, which report turns into JSON; they do not influence the touches.
 */
#include "apps/stone_shooter_bot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/rect_transform.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/physics2d/circle_collider2d.h"
#include "engine/physics2d/rigid_body2d.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_geometry.h"
#include "framework/events/events.h"
#include "stone_shooter/game/coin.h"
#include "stone_shooter/game/data.h"
#include "stone_shooter/game/game_manager.h"
#include "stone_shooter/game/score_manager.h"
#include "stone_shooter/game/stone.h"
#include "stone_shooter/ui/upgrade.h"

namespace arcade {

namespace {

using Orlix::Events;

constexpr int kFinger = 0;
// How long the bot looks at a screen before it acts, in frames.
constexpr int kMenuSettle = 45;
constexpr int kGameOverPause = 100;
constexpr int kMaxPurchasesPerMenu = 4;
// Where the bot presses to play: above the upgrade panel, below the best-score panel.
constexpr float kPlayPressHeight = 0.55f;  // of the screen height
// With kMuzzleY this gives target() a bullet's flight time. Both are the bot's own figures, so
// they need to follow changes to the game.
constexpr float kBulletSpeed = 14.f;       // what the bullets fly at, as seen on screen
constexpr float kMuzzleY = -3.1f;

const char* const kSpeedTab = "Canvas/Upgrade/TabsHolder/Tabs/SpeedTab";
const char* const kPowerTab = "Canvas/Upgrade/TabsHolder/Tabs/PowerTab";
const char* const kUpgradeButton = "Canvas/Upgrade/TabsHolder/Panel/UpgradeButton";

}  // namespace

StoneShooterBot::StoneShooterBot(engine::Application& app) : app_(app) {
  Events::GameStarted += {this, &StoneShooterBot::OnGameStarted};
  Events::GameFinished += {this, &StoneShooterBot::OnGameFinished};
  Events::StoneBroken += {this, &StoneShooterBot::OnStoneBroken};
  Events::PlayerPickedUpCoin += {this, &StoneShooterBot::OnPlayerPickedUpCoin};
}

// The events are global and hold this pointer, so each subscription made in the constructor is
// taken back with the same pair; one left behind would call a destroyed bot.
StoneShooterBot::~StoneShooterBot() {
  Events::GameStarted -= {this, &StoneShooterBot::OnGameStarted};
  Events::GameFinished -= {this, &StoneShooterBot::OnGameFinished};
  Events::StoneBroken -= {this, &StoneShooterBot::OnStoneBroken};
  Events::PlayerPickedUpCoin -= {this, &StoneShooterBot::OnPlayerPickedUpCoin};
}

void StoneShooterBot::OnGameStarted() { games_.push_back({}); }

void StoneShooterBot::OnGameFinished() {
  if (games_.empty()) return;
  games_.back().finished = true;
  games_.back().score = Quarrix::ScoreManager::GetCurrentScore();
}

void StoneShooterBot::OnStoneBroken(Quarrix::Stone&) {
  if (!games_.empty()) ++games_.back().stonesBroken;
}

void StoneShooterBot::OnPlayerPickedUpCoin(Quarrix::Coin& coin) {
  if (!games_.empty()) games_.back().coinsCollected += coin.Value();
}

nlohmann::json StoneShooterBot::report() const {
  nlohmann::json list = nlohmann::json::array();
  for (size_t i = 0; i < games_.size(); ++i) {
    const GameRecord& g = games_[i];
    // Only the last record can still be in progress; its stored score is 0 until the game ends, so
    // the live score is reported instead.
    const bool running = i + 1 == games_.size() && !g.finished;
    list.push_back({{"score", running ? Quarrix::ScoreManager::GetCurrentScore() : g.score},
                    {"stonesBroken", g.stonesBroken},
                    {"coinsCollected", g.coinsCollected},
                    {"finished", g.finished}});
  }
  return {{"games", list}};
}

engine::Vec2 StoneShooterBot::screenOfWorld(float x, float y) const {
  const engine::Camera* cam = engine::Camera::main(app_);
  if (!cam) return engine::Vec2(0.f);
  const engine::Vec3 s = cam->worldToScreenPoint({x, y, 0.f});
  return {s.x, s.y};
}

void StoneShooterBot::tapAt(engine::Vec2 screen) {
  app_.get<engine::Input>().pressTouch(kFinger, screen);
  releaseNext_ = true;
}

bool StoneShooterBot::tapButton(const char* path) {
  engine::SceneObject* o = app_.find(path);
  if (!o || !o->rectTransform()) return false;
  const auto quad = engine::screenCorners(*o->rectTransform());
  if (!quad) return false;
  engine::Vec2 centre(0.f);
  // The mean of the four corners: (0,0), (0,40), (100,40) and (100,0) give (50,20).
  for (const engine::Vec2& c : *quad) centre += c * 0.25f;
  tapAt(centre);
  return true;
}

void StoneShooterBot::beforeFrame() {
  engine::Input& input = app_.get<engine::Input>();
  // The release takes a frame of its own and does not use up wait_: after a tap with wait_ = 10,
  // one frame releases, ten count down, and the next one acts.
  if (releaseNext_) {
    if (input.touchHeld(kFinger)) input.releaseTouch(kFinger);
    releaseNext_ = false;
    return;
  }
  const Phase now = !Quarrix::GameManager::IsGameStarted() ? Phase::Menu
                    : Quarrix::GameManager::IsGameFinished() ? Phase::Over
                                                             : Phase::Playing;
  // A new phase drops any wait left over, but holding_ stays, since the finger pressed on the menu
  // goes on to steer.
  if (now != phase_) {
    phase_ = now;
    framesInPhase_ = 0;
    purchases_ = 0;
    wait_ = 0;
  }
  ++framesInPhase_;
  if (wait_ > 0) {
    --wait_;
    return;
  }
  switch (phase_) {
    case Phase::Menu:
      menu();
      break;
    case Phase::Playing:
      play();
      break;
    case Phase::Over:
      // The steering finger must come up first, as the replay tap presses the same finger.
      if (holding_ && input.touchHeld(kFinger)) input.releaseTouch(kFinger);
      holding_ = false;
      if (framesInPhase_ > kGameOverPause) {
        const engine::Screen& screen = app_.get<engine::Screen>();
        tapAt({screen.width() * 0.5f, screen.height() * kPlayPressHeight});
        wait_ = 30;
      }
      break;
  }
}

void StoneShooterBot::afterFrame() {}

void StoneShooterBot::menu() {
  if (framesInPhase_ < kMenuSettle) return;
  // What the upgrade screen shows: the levels and coins it prints.
  const int coins = Quarrix::Data::GetCoinsCount();
  // Speed level 4 and power level 3 both cost 60, and the tie goes to speed.
  const int speedPrice = Quarrix::Data::GetShootSpeed() * 15;
  const int powerPrice = Quarrix::Data::GetShootPower() * 20;
  const bool wantSpeed = speedPrice <= powerPrice;
  const int price = wantSpeed ? speedPrice : powerPrice;
  // Coins must exceed the price: 60 coins do not buy at 60.
  if (purchases_ < kMaxPurchasesPerMenu && coins > price) {
    auto* screen = app_.findObjectOfType<Quarrix::UI::Upgrade>();
    Quarrix::UpgradeState* shown = screen ? screen->CurrentState() : nullptr;
    const bool showingWanted = shown && shown->GetTabName() == (wantSpeed ? "Speed" : "Power");
    // One step per call: switch the tab now, buy on a later frame once the screen shows it.
    if (!showingWanted) {
      if (tapButton(wantSpeed ? kSpeedTab : kPowerTab)) wait_ = 10;
      return;
    }
    if (tapButton(kUpgradeButton)) {
      ++purchases_;
      wait_ = 10;
      return;
    }
  }
  // Play: press the play area and keep the finger down.
  const engine::Screen& screen = app_.get<engine::Screen>();
  // Pressed directly and not through tapAt, which would schedule a release.
  app_.get<engine::Input>().pressTouch(kFinger, {screen.width() * 0.5f, screen.height() * kPlayPressHeight});
  holding_ = true;
  wait_ = 2;
}

float StoneShooterBot::target() const {
  // The most dangerous stone: the flying one whose bottom is lowest.
  const Quarrix::Stone* worst = nullptr;
  float worstBottom = 1e9f;
  for (const Quarrix::Stone* s : app_.findObjectsOfType<Quarrix::Stone>()) {
    if (s->IsBroken()) continue;
    const auto* rb = s->getComponent<engine::RigidBody2D>();
    // This also guarantees that the chosen stone has a body, which the velocity read below relies
    // on.
    if (!rb || rb->bodyType() != engine::BodyType2D::Dynamic) continue;
    const auto* circle = s->getComponent<engine::CircleCollider2D>();
    const float bottom = s->transform().position().y - (circle ? circle->radius() : 0.f);
    if (bottom < worstBottom) {
      worstBottom = bottom;
      worst = s;
    }
  }
  if (!worst) return 0.f;
  const engine::Vec3 p = worst->transform().position();
  const engine::Vec2 v = worst->getComponent<engine::RigidBody2D>()->velocity();
  // A stone at y 3.9 is 7 units above the muzzle, so t is 0.5 s, and at 2 units per second
  // sideways the aim leads it by 1. For a stone below the muzzle t is clamped to 0, which aims at
  // its present x.
  const float t = std::max(0.f, (p.y - kMuzzleY) / kBulletSpeed);
  return p.x + v.x * t;
}

void StoneShooterBot::play() {
  engine::Input& input = app_.get<engine::Input>();
  const engine::Vec2 at = screenOfWorld(target(), 0.f);
  // A finger still down from the menu just moves; this press covers a game that began without it
  // or a touch that ended in between.
  if (!input.touchHeld(kFinger)) {
    input.pressTouch(kFinger, at);
    holding_ = true;
    return;
  }
  input.moveTouch(kFinger, at);
}

}  // namespace arcade
