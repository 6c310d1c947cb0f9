// The cannon: following the finger inside the view, volleys on a cooldown of summed frame
// times, and what touches its hull; and the game flow from the first press to the reload.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/animator.h"
#include "stone_shooter/game/bounds_generator_manager.h"
#include "stone_shooter/game/bound.h"
#include "stone_shooter/game/player_base.h"
#include "stone_shooter/game/universal_input.h"
#include "stone_shooter/game/vibration_manager.h"
#include "stone_shooter/game/wheel.h"
#include "engine/render/sprite_renderer.h"
#include "tests/stone_shooter/support/play_scene.h"

namespace {

using namespace Quarrix;
using Orlix::Events;
using shooter_test::EventCounter;

// Fixture over ShooterApp for one cannon in a small scene. player is null until open() has run,
// and the scene builder assigns it again on each rebuild, so after a reload it points at the new
// cannon, not the destroyed one.
struct Cannon : shooter_test::ShooterApp {
  Player* player = nullptr;
  // Opens a scene holding the managers and a cannon with the given number of muzzles. more runs
  // last, when player is already set, so a test's extra objects can refer to the cannon.
  void open(int muzzles = 2, const std::function<void(engine::Scene&)>& more = {}) {
    // Kept by the scene list for reloads: captures by value.
    openScene([this, muzzles, more](engine::Scene& s) {
      shooter_test::addManagers(s);
      player = &shooter_test::addCannon(s, muzzles);
      if (more) more(s);
    });
  }
  float x() const { return player->transform().position().x; }
};

TEST_F(Cannon, StaysInsideTheViewAndReachesTheTouchInOneFrameWhenFastEnough) {
  open();
  // ortho size 5 on 1080 x 1920: half width 2.8125; minus the 0.6 offset.
  EXPECT_FLOAT_EQ(player->CameraBounds().x, -2.2125f);
  EXPECT_FLOAT_EQ(player->CameraBounds().y, 2.2125f);
  // At 1000/60, about 16.7 times the distance per frame, an unlimited step would fly far past the
  // finger; landing on 1 shows that one step covers the remaining distance at most.
  player->_movementSpeed = 1000.f;
  press(1.f);
  frames(1);
  EXPECT_NEAR(x(), 1.f, 1e-3f);
  // The finger is sent far outside the view on either side, so the cannon has to stop at its own
  // bounds rather than at the touch.
  input->moveTouch(0, screenAt(40.f));
  frames(2);
  EXPECT_FLOAT_EQ(x(), 2.2125f);
  input->moveTouch(0, screenAt(-40.f));
  frames(2);
  EXPECT_FLOAT_EQ(x(), -2.2125f);
}

TEST_F(Cannon, GlidesTowardTheReleasePointAtItsFollowRate) {
  open();
  press(2.f);
  frames(1);
  const float first = x();
  // One frame covers the follow rate times the frame time of the remaining distance: from 0
  // towards 2 at rate 8 that is 2 × 8/60, about 0.267.
  EXPECT_NEAR(first, 2.f * (8.f / 60.f), 1e-4f);
  release();
  frames(30);
  EXPECT_GT(x(), first);
  EXPECT_NEAR(UniversalInput::GetTouchPointX(), 2.f, 1e-3f) << "the release keeps its position";
}

TEST_F(Cannon, VolleysFollowACooldownOfSummedFrameTimes) {
  store->setInt("Speed", 4);  // 0.25 s
  store->setInt("Power", 3);
  open();
  EventCounter shots(Events::PlayerShoot);
  std::vector<int> volleyFrames;
  std::vector<int> powers;
  // 1/16 s frames are exact: the cooldown's four frames end in the fifth, the next volley
  // fires in the frame after that.
  press(0.f);
  for (int f = 0; f < 12; ++f) {
    if (f == 1) release();
    if (f == 2) press(0.f);  // pressing again does not shorten the cooldown
    // Comparing the count around a single step ties each volley to the frame that fired it.
    const int before = shots.count;
    app.step(0.0625);
    if (shots.count > before) volleyFrames.push_back(f);
  }
  EXPECT_EQ(volleyFrames, (std::vector<int>{0, 5, 10}));
  // Three volleys from two muzzles make six bullets. The list holds active bullets only, so this
  // also needs the first volley to be still in flight after twelve frames.
  for (Bullet* b : Orlix::Pool::PoolsManager::GetActiveElements<Bullet>()) powers.push_back(b->ShootPower());
  EXPECT_EQ(powers, (std::vector<int>(6, 3))) << "two bullets a volley, each carrying the power";
}

// Switched off in the middle of its cooldown, the cannon comes back ready: its first frame back
// fires, whether the object was deactivated or the component disabled.
TEST_F(Cannon, ComesBackReadyWhenSwitchedOffDuringItsCooldown) {
  store->setInt("Speed", 4);  // 0.25 s: four frames of 1/16 s
  open();
  EventCounter shots(Events::PlayerShoot);
  const std::vector<std::pair<const char*, std::function<void(bool)>>> ways = {
      {"object deactivated", [this](bool on) { player->object().setActive(on); }},
      {"component disabled", [this](bool on) { player->setEnabled(on); }},
  };
  // The finger stays down for the whole loop, so a cannon that is ready fires in the next frame
  // without another press.
  press(0.f);
  for (const auto& [name, turn] : ways) {
    SCOPED_TRACE(name);
    // Wait out any cooldown, then fire a volley and switch the cannon off one frame into it.
    for (int f = 0; f < 8 && !player->CanShootNow(); ++f) app.step(0.0625);
    const int before = shots.count;
    app.step(0.0625);
    ASSERT_EQ(shots.count, before + 1);
    app.step(0.0625);
    ASSERT_FALSE(player->CanShootNow());
    turn(false);
    // By the end of this frame only 0.125 s of the 0.25 s have gone by since the volley, so
    // elapsed time alone cannot make the cannon ready below.
    app.step(0.0625);
    turn(true);
    // Asked before any further frame: being ready comes from the switching itself, not from an
    // update.
    EXPECT_TRUE(player->CanShootNow());
    app.step(0.0625);
    EXPECT_EQ(shots.count, before + 2) << "the first frame back fires";
  }
}

TEST_F(Cannon, AnEmptyMuzzleListStillShootsAndCoolsDown) {
  open(0);
  EventCounter shots(Events::PlayerShoot);
  press(0.f);
  frames(1);
  // PlayerShoot is raised once per volley, not once per bullet, so it counts 1 even when no muzzle
  // releases anything.
  EXPECT_EQ(shots.count, 1);
  EXPECT_FALSE(player->CanShootNow());
  EXPECT_EQ(Orlix::Pool::PoolsManager::Find(typeid(Bullet))->activeCount(), 0u);
}

TEST_F(Cannon, AShootSpeedOfZeroFiresNothingAndSaysSo) {
  open();
  // Without this flag the stored speed could replace the 0 set here once the press starts the
  // game. The cooldown is the inverse of the speed (4 gives 0.25 s), so 0 has no valid cooldown.
  player->_useInspectorValues = true;
  player->_shootSpeed = 0.f;
  EventCounter shots(Events::PlayerShoot);
  press(0.f);
  frames(3);
  EXPECT_EQ(shots.count, 0);
  EXPECT_TRUE(logs.containsError("_shootSpeed must be above 0"));
}

TEST_F(Cannon, AWheelWithoutASpriteDoesNotTurn) {
  Wheel* wheel = nullptr;
  open(2, [&](engine::Scene& s) {
    engine::SceneObject& o = s.createObject("Wheel");
    // The object is inactive while it is put together, so the wheel first becomes active with its
    // renderer and _player in place.
    o.setActive(false);
    o.addComponent<engine::SpriteRenderer>();
    wheel = &o.addComponent<Wheel>();
    wheel->_player = engine::Ref<engine::SceneObject>(&player->object());
    o.setActive(true);
  });
  // The cannon must really travel, or an angle of 0 would prove nothing. With no sprite there is
  // no diameter to divide that travel by, hence the check for a finite angle too.
  player->transform().setPosition({0.5f, -4.f, 0.f});
  frames(1);
  const engine::Vec3 e = wheel->transform().localEulerAngles();
  EXPECT_TRUE(std::isfinite(e.z));
  EXPECT_EQ(e.z, 0.f);
}

TEST_F(Cannon, TheInspectorValuesStayWhenAsked) {
  // Differs from the 2 set below, so a value taken from the store when the tap starts the game
  // would show.
  store->setInt("Speed", 9);
  open();
  player->_useInspectorValues = true;
  player->_shootSpeed = 2.f;
  tap(0.f);
  EXPECT_EQ(player->ShootSpeed(), 2.f);
}

TEST_F(Cannon, AStoneOnTheHullFreezesThereAndEndsTheGameOnce) {
  open(2, [](engine::Scene& s) { s.createObject("Vibration").addComponent<Quarrix::VibrationManager>(); });
  EventCounter died(Events::PlayerDied), finished(Events::GameFinished);
  tap(0.f);
  ASSERT_TRUE(GameManager::IsGameStarted());
  Stone& killer = shooter_test::makeStone(app, {0.f, -2.5f}, 5);
  // Placed to the side of the cannon, this stone shows that only the one that hit the hull is
  // frozen.
  Stone& other = shooter_test::makeStone(app, {2.f, 0.f}, 5);
  frames(60);
  // The killer rests on the hull for the remaining frames, yet the death and the end of the game
  // are each reported once.
  EXPECT_EQ(died.count, 1);
  EXPECT_EQ(finished.count, 1);
  EXPECT_TRUE(GameManager::IsGameFinished());
  auto* rb = killer.getComponent<engine::RigidBody2D>();
  ASSERT_NE(rb, nullptr);
  // A kinematic body is no longer moved by gravity, which is what holds the stone in place.
  EXPECT_EQ(rb->bodyType(), engine::BodyType2D::Kinematic);
  const engine::Vec3 frozenAt = killer.transform().position();
  EXPECT_LT(other.transform().position().y, 0.f) << "other stones keep falling";

  frames(30);
  EXPECT_EQ(killer.transform().position(), frozenAt) << "it stays through the game-over screen";

  // Finished: the cannon fires no more; the press reloads the scene after its frame.
  EventCounter shots(Events::PlayerShoot);
  press(2.f);
  frames(1);
  EXPECT_EQ(shots.count, 0);
  EXPECT_EQ(died.count, 1);
  EXPECT_EQ(vibrations->count(), 1u);
}

TEST_F(Cannon, CollectsACoinOnlyWhileTheGameIsNotFinished) {
  open();
  tap(0.f);
  engine::SceneObject& holder = app.createObject("Holder");
  Coin& coin = shooter_test::makeCoin(app, holder, {0.f, -3.f}, {0.f, 0.f});
  // The Ref turns false once its object is destroyed, so it can be tested after the pickup, when
  // the plain coin reference must not be used.
  engine::Ref<engine::SceneObject> coinObject(&coin.object());
  coin.Throw();
  frames(30);
  EXPECT_FALSE(coinObject) << "a collected coin is removed";
  EXPECT_EQ(store->getInt("CoinsCount"), 1005);

  // Raising the event ends the game without needing a stone. The second coin is thrown exactly
  // like the first, so the finished game is the only difference, and the total must stay the same.
  Events::PlayerDied.Call();
  Coin& late = shooter_test::makeCoin(app, holder, {0.f, -3.f}, {0.f, 0.f});
  late.Throw();
  frames(30);
  EXPECT_EQ(store->getInt("CoinsCount"), 1005);
}

TEST_F(Cannon, TheBaseShowsShootingWhilePressedAndStopsAtGameOver) {
  engine::Animator* animator = nullptr;
  open(2, [&](engine::Scene& s) {
    engine::SceneObject& o = s.createObject("Base");
    o.setActive(false);
    animator = &o.addComponent<engine::Animator>();
    engine::AnimatorController c;
    c.parameters.push_back({"IsShooting", engine::ParameterType::Bool, false, 0.f, 0});
    animator->setController(c);
    o.addComponent<PlayerBase>();
    o.setActive(true);
  });
  press(0.f);
  frames(1);
  EXPECT_TRUE(animator->getBool("IsShooting"));
  Events::PlayerDied.Call();
  // No frame runs between the event and this check, and the finger is still down: the base answers
  // PlayerDied itself instead of waiting for an update.
  EXPECT_FALSE(animator->getBool("IsShooting"));
}

TEST_F(Cannon, WheelsTurnWithTheTravelInEveryState) {
  Wheel* wheel = nullptr;
  open(2, [&](engine::Scene& s) {
    engine::SceneObject& o = s.createObject("Wheel");
    o.setActive(false);
    o.addComponent<engine::SpriteRenderer>().setSprite("wheel");
    wheel = &o.addComponent<Wheel>();
    wheel->_player = engine::Ref<engine::SceneObject>(&player->object());
    o.setActive(true);
  });
  // A diameter of 1 gives a circumference of π, so moving 0.5 to the right turns the wheel about
  // 57.3° clockwise, which reads as about 302.7. The remainder by 360 below treats that and -57.3
  // as the same angle.
  EXPECT_FLOAT_EQ(wheel->WheelDiameter(), 1.f);
  player->transform().setPosition({0.5f, -4.f, 0.f});  // the menu animation moves it
  frames(1);
  // One full turn per π × diameter, clockwise (negative z) to the right; angles read as 0..360.
  EXPECT_NEAR(std::remainder(wheel->transform().localEulerAngles().z + 0.5f * 360.f / 3.1415927f, 360.f), 0.f, 1e-2f);
}

TEST_F(Cannon, SideWallsStandJustOutsideTheView) {
  BoundsGeneratorManager* walls = nullptr;
  open(2, [&](engine::Scene& s) { walls = &s.createObject("Bounds").addComponent<BoundsGeneratorManager>(); });
  ASSERT_TRUE(walls->leftBound && walls->rightBound);
  EXPECT_FLOAT_EQ(walls->leftBound->transform().position().x, -2.8125f - 0.5f);
  EXPECT_FLOAT_EQ(walls->rightBound->transform().position().x, 2.8125f + 0.5f);
  // This pointer is used again after the reload, so the pool has to outlive the scene.
  auto* pool = Orlix::Pool::PoolsManager::Find(typeid(Bound));
  EXPECT_EQ(pool->activeCount(), 2u);
  app.scenes().loadNow("Test");  // the reload gives them back before taking two again
  EXPECT_EQ(pool->activeCount(), 2u);
  // Had the new walls been taken before the old ones were returned, the pool would have grown to
  // four and two would now lie inactive.
  EXPECT_EQ(pool->inactiveCount(), 0u);
}

// --- the game flow

TEST_F(Cannon, TheFirstPressStartsTheGameThenPressesDriveTheCannonUntilItDies) {
  open();
  std::vector<std::string> order;
  // One listener writes both events into a single list, so their order relative to each other can
  // be checked, not just that each arrived.
  struct Rec {
    std::vector<std::string>* o;
    void Pre() { o->push_back("PreGameStarted"); }
    void Start() { o->push_back("GameStarted"); }
  } rec{&order};
  Events::PreGameStarted += {&rec, &Rec::Pre};
  Events::GameStarted += {&rec, &Rec::Start};
  EXPECT_FALSE(GameManager::IsGameStarted());
  tap(1.f);
  EXPECT_EQ(order, (std::vector<std::string>{"PreGameStarted", "GameStarted"}));
  tap(1.f);
  EXPECT_EQ(order.size(), 2u) << "a press while playing neither restarts nor reloads";
  // The events are static and rec is local to this test; left subscribed, it would be called after
  // its lifetime by later events.
  Events::PreGameStarted -= {&rec, &Rec::Pre};
  Events::GameStarted -= {&rec, &Rec::Start};

  Events::PlayerDied.Call();
  // Kept only to compare addresses: a reload builds a new manager, so a different address means
  // the scene was reloaded. It must not be dereferenced after that.
  const engine::SceneObject* oldManager = app.find("GameManager");
  frames(3);
  EXPECT_EQ(app.find("GameManager"), oldManager) << "a release without a press does nothing";
  press(-1.f);
  frames(1);  // the reload happens after this frame
  EXPECT_NE(app.find("GameManager"), oldManager);
  EXPECT_FALSE(GameManager::IsGameStarted());
  EXPECT_FALSE(GameManager::IsGameFinished());
  EXPECT_TRUE(UniversalInput::IsPressed()) << "the touch state outlives the reload";
  EXPECT_NEAR(UniversalInput::GetTouchPointX(), -1.f, 1e-3f);
}

}  // namespace
