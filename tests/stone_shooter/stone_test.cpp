// Hits, breaks and the contact rules of stones, under the real 2D physics.

#include <gtest/gtest.h>

#include "engine/render/sprite_renderer.h"
#include "engine/render/particle_effect.h"
#include "stone_shooter/game/break_pieces.h"
#include "tests/stone_shooter/support/play_scene.h"

namespace {

using namespace Quarrix;
using Orlix::Events;
using Orlix::Pool::PoolsManager;
using shooter_test::fire;
using shooter_test::makeStone;

// Each test builds stones in code, drops a pooled bullet onto them with fire() and steps the
// application, so contacts come from the physics and not from direct calls. The fixture opens the
// scene first, which also starts the pools, then turns gravity off so that stones stay where they
// are placed. Its two handlers record what the game reports: the damage of each hit and the stone
// of each break. Tests compare those lists with the stones' state and with the number of bullets
// still out.
struct Stones : shooter_test::ShooterApp {
  std::vector<float> damages;
  std::vector<Stone*> broken;

  Stones() {
    openScene(shooter_test::addManagers);
    physics->setGravity({0.f, 0.f});
    Events::BulletHitStone += {this, &Stones::OnHit};
    Events::StoneBroken += {this, &Stones::OnBroken};
  }
  // The events outlive the fixture, so both handlers must come off with the same object and method
  // pairs, or a later test would call into a destroyed object.
  ~Stones() override {
    Events::BulletHitStone -= {this, &Stones::OnHit};
    Events::StoneBroken -= {this, &Stones::OnBroken};
  }
  void OnHit(float d) { damages.push_back(d); }
  // The pointer serves only to tell stones apart: a broken stone is removed at the end of its
  // frame, so it must not be followed afterwards.
  void OnBroken(Stone& s) { broken.push_back(&s); }
  size_t bulletsOut() const { return PoolsManager::Find(typeid(Bullet))->activeCount(); }
};

TEST_F(Stones, AHitTakesThePowerAndAtZeroTheStoneBreaks) {
  struct Row {
    int hp, power;
    float damage;
    const char* text;
    bool breaks;
  };
  // Damage is the smaller of power and HP, while the HP itself may drop below zero: 3 HP hit by 5
  // reports 3 and leaves -2. In the last row -10 minus 2147483647 does not fit an int, and the
  // stone must still break, reporting -10.
  for (const Row r : {Row{5, 2, 2.f, "3", false}, Row{3, 3, 3.f, "0", true}, Row{3, 5, 3.f, "-2", true}, Row{1500, 1, 1.f, "1.5K", false},
                     Row{-10, 2147483647, -10.f, "", true}}) {
    damages.clear();
    broken.clear();
    Stone& s = makeStone(app, {0.f, 0.f}, r.hp);
    // The reference turns false once the object is removed, so the outcome can be tested without
    // touching a stone that may be gone.
    engine::Ref<engine::SceneObject> obj(&s.object());
    fire({0.f, 0.f}, r.power);
    frames(2);
    ASSERT_EQ(damages.size(), 1u) << "hp " << r.hp;
    EXPECT_EQ(damages[0], r.damage);
    EXPECT_EQ(broken.size(), r.breaks ? 1u : 0u);
    EXPECT_EQ(static_cast<bool>(obj), !r.breaks) << "a broken stone is removed";
    if (!r.breaks) {
      EXPECT_EQ(shooter_test::hpText(s), r.text);
      // A surviving stone has to go before the next row puts another one on the same spot; the
      // frame at the end of the loop lets that happen.
      obj->destroy();
    }
    EXPECT_EQ(bulletsOut(), 0u) << "the hit bullet went back to its pool";
    frames(1);
  }
  // The score adds up reported damage, not power, so the negative row lowers it: 9 - 10 = -1.
  EXPECT_EQ(ScoreManager::currentScore, 2.f + 3.f + 3.f + 1.f - 10.f);
}

TEST_F(Stones, AnOverkillShowsTheNegativeHpBeforeTheBreak) {
  makeStone(app, {0.f, 0.f}, 3);
  std::string textAtBreak;
  int hpAtBreak = 0;
  // Label and HP are copied inside the event, because by the end of the step the stone is already
  // removed.
  struct Peek {
    std::string* out;
    int* hp;
    void On(Stone& st) {
      *out = st._hpText->text();
      *hp = st.HP();
    }
  } peek{&textAtBreak, &hpAtBreak};
  Events::StoneBroken += {&peek, &Peek::On};
  fire({0.f, 0.f}, 5);
  app.step(0.02);
  Events::StoneBroken -= {&peek, &Peek::On};
  EXPECT_EQ(textAtBreak, "-2");
  EXPECT_EQ(hpAtBreak, -2);
}

TEST_F(Stones, ABulletTouchingTwoStonesInOneStepIsTakenOnce) {
  // The circles have radius 0.4 and so overlap between x -0.1 and 0.1; the bullet, 0.1 wide at x
  // 0, touches both. With 5 HP each, neither stone can break and hide a second hit.
  makeStone(app, {-0.3f, 0.f}, 5);
  makeStone(app, {0.3f, 0.f}, 5);
  fire({0.f, 0.f}, 1);
  frames(2);
  EXPECT_EQ(damages.size(), 1u);
  EXPECT_EQ(bulletsOut(), 0u);
  EXPECT_TRUE(logs.errors().empty()) << logs.errors().front();
}

TEST_F(Stones, AStoneBreaksOnceHoweverManyContactsItsLastStepBrings) {
  Stone& s = makeStone(app, {0.f, 0.f}, 1);
  const engine::Ref<engine::SceneObject> stoneObject(&s.object());
  // The first bullet uses up the single HP, but the stone exists until the frame ends, so the
  // other two contacts still reach a stone that is already broken and must count for nothing.
  for (float x : {-0.1f, 0.f, 0.1f}) fire({x, 0.f}, 1);
  app.step(0.02);  // one physics step brings all three contacts
  EXPECT_EQ(broken.size(), 1u);
  EXPECT_EQ(damages.size(), 1u);
  EXPECT_FALSE(stoneObject) << "removed at the end of its frame";
  frames(2);
  EXPECT_EQ(broken.size(), 1u);
}

TEST_F(Stones, BreakingReleasesChildrenWhereTheyAreWithTheirOwnVelocityAndThrowsCoins) {
  Stone& parent = makeStone(app, {0.f, 1.f}, 1, nullptr, 0.8f);
  Stone& left = makeStone(app, {-0.3f, 1.f}, 1, &parent.object(), 0.3f);
  Stone& right = makeStone(app, {0.3f, 1.f}, 1, &parent.object(), 0.3f);
  left._startFlyingVelocity = {-2.f, 3.f};
  right._startFlyingVelocity = {2.f, 3.f};
  Coin& coin = shooter_test::makeCoin(app, parent.object(), {0.f, 1.2f}, {0.f, 4.f});
  parent._childStones = {engine::Ref<Stone>(&left), engine::Ref<Stone>(&right)};
  parent._coins = {engine::Ref<Coin>(&coin)};
  // Children and coin are listed in the parent before this frame, by whose end they must be
  // hidden. The children's circles reach x 0, where the bullet will strike, so hiding them leaves
  // the parent as the only target.
  frames(1);
  ASSERT_FALSE(left.object().activeSelf()) << "children wait hidden";
  ASSERT_FALSE(coin.object().activeSelf());

  fire({0.f, 1.f}, 1);
  app.step(0.02);  // exactly one physics step: the break and the release
  EXPECT_EQ(broken.size(), 1u);
  EXPECT_EQ(broken[0], &parent);
  for (Stone* c : {&left, &right}) {
    EXPECT_TRUE(c->object().activeInHierarchy());
    // Released children must leave the parent's hierarchy, or they would be removed along with it.
    EXPECT_EQ(c->object().parent(), nullptr);
    auto* rb = c->getComponent<engine::RigidBody2D>();
    auto* col = c->getComponent<engine::Collider2D>();
    ASSERT_TRUE(rb && col);
    EXPECT_EQ(rb->bodyType(), engine::BodyType2D::Dynamic);
    EXPECT_FALSE(col->isTrigger());
  }
  // The velocity is set but has not moved the stone yet: 0.02 s at -2 would shift it by 0.04, far
  // outside the tolerance.
  EXPECT_NEAR(left.transform().position().x, -0.3f, 1e-4f);
  EXPECT_EQ(left.getComponent<engine::RigidBody2D>()->velocity(), engine::Vec2(-2.f, 3.f));
  EXPECT_EQ(right.getComponent<engine::RigidBody2D>()->velocity(), engine::Vec2(2.f, 3.f));
  EXPECT_TRUE(coin.object().activeInHierarchy());
  EXPECT_EQ(coin.object().parent(), nullptr);
  EXPECT_EQ(coin.getComponent<engine::RigidBody2D>()->velocity(), engine::Vec2(0.f, 4.f));
  auto* coinCollider = coin.getComponent<engine::Collider2D>();
  ASSERT_NE(coinCollider, nullptr);
  EXPECT_FALSE(coinCollider->isTrigger());

  // Each child breaks on its own, with its own event.
  frames(1);
  // The child has been flying for a frame, so the bullet is aimed at its current position, not at
  // where it was released.
  fire(engine::Vec2(left.transform().position()), 1);
  frames(1);
  EXPECT_EQ(broken.size(), 2u);
}

TEST_F(Stones, ACoinThatWasNeverActiveIsShownWhenThrown) {
  engine::SceneObject& holder = app.createObject("Holder");
  // The holder is switched off before the coin is made, so the coin has never run its creation
  // when Throw() is called.
  holder.setActive(false);
  Coin& coin = shooter_test::makeCoin(app, holder, {0.f, 0.f}, {0.f, 2.f});
  ASSERT_FALSE(coin.isCreated());
  coin.Throw();
  EXPECT_TRUE(coin.object().activeInHierarchy());
  EXPECT_EQ(coin.getComponent<engine::RigidBody2D>()->velocity(), engine::Vec2(0.f, 2.f));
}

TEST_F(Stones, BulletsPassThroughOnceTheGameIsFinished) {
  tap(0.f);  // start
  Events::PlayerDied.Call();
  ASSERT_TRUE(GameManager::IsGameFinished());
  Stone& s = makeStone(app, {0.f, 0.f}, 2);
  fire({0.f, 0.f}, 1);
  frames(2);
  EXPECT_TRUE(damages.empty());
  EXPECT_EQ(s.HP(), 2);
  EXPECT_EQ(shooter_test::hpText(s), "2");
  // The ignored bullet stays in flight instead of returning to the pool; two frames at 10 units a
  // second lift it only to about 0.33, well below the return height.
  EXPECT_EQ(bulletsOut(), 1u);
}

TEST_F(Stones, ABulletReturnsAboveHeightSevenAndRestartsWithItsVelocity) {
  Bullet& b = fire({0.f, 6.9f}, 1);
  b.getComponent<engine::RigidBody2D>()->setVelocity({3.f, -1.f});
  b.SetPosition({0.f, 7.f, 0.f});
  // With its usual speed the bullet would climb about 0.17 in the next frame and pass 7, so it is
  // held still to test the exact limit.
  b.getComponent<engine::RigidBody2D>()->setVelocity({0.f, 0.f});
  frames(1);
  EXPECT_TRUE(b.IsOut()) << "exactly at 7 it keeps flying";
  b.SetPosition({0.f, 7.001f, 0.f});
  frames(1);
  EXPECT_FALSE(b.IsOut());
  Bullet& again = fire({0.f, 0.f}, 1);
  // A retrieved bullet flies with the template's velocity, whatever was set on an earlier flight.
  EXPECT_EQ(again.getComponent<engine::RigidBody2D>()->velocity(), engine::Vec2(0.f, 10.f));
}

}  // namespace

namespace {

TEST_F(Stones, CracksGrowWithTheShareOfHpLostAndANewHpMendsThem) {
  Stone& s = makeStone(app, {0.f, 0.f}, 8);
  engine::SceneObject& crackObject = app.createObject("Cracks", &s.object());
  auto& cracks = crackObject.addComponent<engine::SpriteRenderer>();
  s._cracks = engine::Ref<engine::SpriteRenderer>(&cracks);
  s._crackSprites = {"shooter_cracks_1", "shooter_cracks_3"};
  // Setting the HP again, now that the cracks are attached, makes 9 the whole. Two sprites divide
  // it into thirds, so a new stage begins at every 3 HP lost.
  s.UpdateHP(9);
  EXPECT_EQ(cracks.sprite(), "") << "a whole stone shows no cracks";
  // Thirds of 9: lost 2 (none), 3 (the first), 5 (the first), 6 (the second), 8 (the second).
  for (const auto& [power, want] : std::vector<std::pair<int, const char*>>{{2, ""}, {1, "shooter_cracks_1"}, {2, "shooter_cracks_1"}, {1, "shooter_cracks_3"}, {2, "shooter_cracks_3"}}) {
    fire({0.f, 0.f}, power);
    frames(2);
    EXPECT_EQ(cracks.sprite(), want) << "hp " << s.HP();
  }
  // The stone had 1 HP left. Were 9 still its whole, 4 HP would mean 5 lost and the first crack
  // showing.
  s.UpdateHP(4);
  EXPECT_EQ(cracks.sprite(), "") << "new HP is the stone's whole HP again";
}

}  // namespace

namespace {

TEST_F(Stones, ABrokenStoneThrowsPiecesOfItsOwnColourFromTheEffectUsedLongestAgo) {
  engine::SceneObject& holder = app.createObject("BreakPieces");
  auto& pieces = holder.addComponent<BreakPieces>();
  std::vector<engine::ParticleEffect*> effects;
  for (const char* name : {"A", "B"}) {
    auto& fx = app.createObject(name, &holder).addComponent<engine::ParticleEffect>();
    fx.stop();
    effects.push_back(&fx);
    pieces._effects.emplace_back(&fx);
  }
  // Counts are compared with this starting value, so plays made during setup do not matter.
  const int firstBefore = effects[0]->playCount();
  const engine::Vec2 at[] = {{-2.f, 1.f}, {2.f, 1.f}, {0.f, -1.f}};
  for (int i = 0; i < 3; ++i) {
    Stone& s = makeStone(app, at[i], 1);
    auto& sprite = s.object().addComponent<engine::SpriteRenderer>();
    sprite.setSprite("stone");  // no library here: a white unit box
    sprite.color = {1.f, 0.5f, 0.25f, 1.f};
    const engine::Color stoneColour = sprite.color;  // the stone and its sprite go with the break
    fire(at[i], 1);
    frames(2);
    // The expected order is A, B, A: at the third break B is the more recently used, so A is taken
    // again.
    engine::ParticleEffect& used = *effects[static_cast<size_t>(i) % 2];
    EXPECT_TRUE(used.isPlaying()) << "break " << i;
    EXPECT_EQ(engine::Vec2(used.transform().position()), at[i]) << "break " << i;
    EXPECT_EQ(used.startColor, stoneColour) << "a unit box's white, tinted like the stone";
  }
  EXPECT_EQ(effects[0]->playCount(), firstBefore + 2) << "the first effect served the first and third breaks";
}

}  // namespace
