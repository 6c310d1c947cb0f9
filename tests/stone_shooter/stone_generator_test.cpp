// The stone generator: the size schedule, the cap of stones in play, the HP schedule and the
// glide into play.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "stone_shooter/game/stone_generator.h"
#include "tests/stone_shooter/support/play_scene.h"

namespace {

using namespace Quarrix;
using Orlix::Events;

// A stone template's object: a body, a circle and a stone flying off to the right.
std::string stoneObject(const std::string& name, float r) {
  return R"({"name": ")" + name + R"(", "components": [{"type": "RigidBody2D"}, {"type": "CircleCollider2D", "radius": )" +
         std::to_string(r) + R"(}, {"type": "Quarrix::Stone", "_startFlyingVelocity": [1, 0]}]})";
}

struct Generator : shooter_test::ShooterApp {
  StoneGenerator* generator = nullptr;
  Player* player = nullptr;

  Generator() {
    writeTemplate("stones/small", R"({"root": )" + stoneObject("Small", 0.3f) + "}");
    writeTemplate("stones/medium", R"({"root": {"name": "Medium", "components": [{"type": "RigidBody2D"}, {"type": "CircleCollider2D", "radius": 0.6},
      {"type": "Quarrix::Stone", "_childStones": [{"ref": "Medium/A"}, {"ref": "Medium/B"}]}],
      "children": [)" + stoneObject("A", 0.3f) + "," + stoneObject("B", 0.3f) + "]}}");
    // 9 → 4, 4 → 2 → 1 → 1: two children, each with a chain of three below it.
    writeTemplate("stones/deep", R"({"root": {"name": "Deep", "components": [{"type": "RigidBody2D"}, {"type": "CircleCollider2D", "radius": 0.9},
      {"type": "Quarrix::Stone", "_childStones": [{"ref": "Deep/L"}, {"ref": "Deep/R"}]}],
      "children": [)" + chain("L") + "," + chain("R") + "]}}");
  }

  static std::string chain(const std::string& n) {
    return R"({"name": ")" + n + R"(", "components": [{"type": "RigidBody2D"}, {"type": "CircleCollider2D", "radius": 0.5},
      {"type": "Quarrix::Stone", "_childStones": [{"ref": "Deep/)" + n + "/" + n + R"(2"}]}], "children": [
      {"name": ")" + n + R"(2", "components": [{"type": "RigidBody2D"}, {"type": "CircleCollider2D", "radius": 0.4},
        {"type": "Quarrix::Stone", "_childStones": [{"ref": "Deep/)" + n + "/" + n + "2/" + n + R"(3"}]}], "children": [
        {"name": ")" + n + R"(3", "components": [{"type": "RigidBody2D"}, {"type": "CircleCollider2D", "radius": 0.3},
          {"type": "Quarrix::Stone"}]}]}]})";
  }

  void open(const std::string& big = "stones/small") {
    openScene([this, big](engine::Scene& s) {
      shooter_test::addManagers(s);
      player = &shooter_test::addCannon(s);
      engine::SceneObject& a = s.createObject("Start");
      a.transform().setPosition({-4.f, 3.f, 0.f});
      engine::SceneObject& b = s.createObject("End");
      b.transform().setPosition({-2.f, 3.f, 0.f});
      engine::SceneObject& g = s.createObject("Generator");
      generator = &g.addComponent<StoneGenerator>();
      generator->_player = engine::Ref<Player>(player);
      generator->_smallStonePrefab = {{"stones/small"}};
      generator->_mediumStonePrefab = {{"stones/medium"}};
      generator->_bigStonePrefab = {{big}};
      generator->_startPoints = {engine::Ref<engine::SceneObject>(&a)};
      generator->_endPoints = {engine::Ref<engine::SceneObject>(&b)};
    });
    physics->setGravity({0.f, 0.f});
    frames(1);  // the generator subscribes when it first runs
  }

  // Root stones made so far, by name, in the order they appeared.
  std::vector<std::string> roots() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < app.activeScene().rootCount(); ++i) {
      engine::SceneObject& o = app.activeScene().root(i);
      if (o.getComponent<Stone>()) out.push_back(o.name());
    }
    return out;
  }
  Stone& firstStone() const { return *app.findObjectOfType<Stone>(); }
};

TEST_F(Generator, SpawnsSmallThenMediumThenBigStones) {
  open("stones/deep");
  generator->_smallStoneCount = 2;
  generator->_mediumStoneCount = 0;
  generator->_maxStoneCountInScene = 1000;
  tap(0.f);
  for (int i = 0; i < 6; ++i) generator->OnStoneBroken(firstStone());
  EXPECT_EQ(roots(), (std::vector<std::string>{"Small", "Small", "Small", "Medium", "Deep", "Deep", "Deep"}));
  EXPECT_EQ(generator->SmallStoneSpawnedCount(), 3);
  EXPECT_EQ(generator->MediumStoneSpawnedCount(), 1);
}

// Every template of a list is drawn, the last one too.
TEST_F(Generator, EveryTemplateOfAListIsPicked) {
  writeTemplate("stones/small_b", R"({"root": )" + stoneObject("SmallB", 0.3f) + "}");
  writeTemplate("stones/small_c", R"({"root": )" + stoneObject("SmallC", 0.3f) + "}");
  open();
  generator->_smallStonePrefab = {{"stones/small"}, {"stones/small_b"}, {"stones/small_c"}};
  generator->_smallStoneCount = 1000;
  generator->_maxStoneCountInScene = 1000;
  tap(0.f);
  for (int i = 0; i < 60; ++i) generator->OnStoneBroken(firstStone());
  const std::vector<std::string> made = roots();
  for (const char* name : {"Small", "SmallB", "SmallC"})
    EXPECT_NE(std::find(made.begin(), made.end(), name), made.end()) << name << " was never picked";
}

TEST_F(Generator, HiddenChildrenCountAgainstTheCap) {
  open();
  generator->_smallStoneCount = 0;
  generator->_mediumStoneCount = 100;  // mediums: three stones each
  tap(0.f);
  struct Row {
    int countAfter;
    bool spawned;
  };
  const Row rows[] = {{3, true}, {5, true}, {7, true}, {6, false}, {5, false}, {7, true}};
  for (const Row& r : rows) {
    const size_t before = roots().size();
    generator->OnStoneBroken(firstStone());
    EXPECT_EQ(generator->StoneCountInScene(), r.countAfter);
    EXPECT_EQ(roots().size() > before, r.spawned);
  }
}

TEST_F(Generator, TheFirstStoneHasHpOneThenHpGrowsUpToTheCap) {
  store->setInt("Speed", 5);
  store->setInt("Power", 5);
  open();
  tap(0.f);
  EXPECT_EQ(firstStone().HP(), 1) << "computed before the cannon loaded its levels";
  EXPECT_EQ(player->ShootSpeed(), 5.f);
  generator->_maxStoneCountInScene = -1000;  // no spawns: only the growth
  int last = generator->StartGeneratedStoneHP();
  for (int i = 0; i < 40; ++i) {
    generator->OnStoneBroken(firstStone());
    const int grown = generator->StartGeneratedStoneHP() - last;
    EXPECT_GE(grown, 3);
    EXPECT_LE(grown, 6);
    last = generator->StartGeneratedStoneHP();
  }
  ASSERT_GT(last, 100);
  generator->_maxStoneCountInScene = 1000;
  generator->OnStoneBroken(firstStone());
  const Stone* newest = app.activeScene().root(app.activeScene().rootCount() - 1).getComponent<Stone>();
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(newest->HP(), 100) << "capped at 5 x 5 x 4";
}

TEST_F(Generator, WithTheStartingLevelsEveryStoneHasHpOne) {
  open("stones/deep");
  generator->_smallStoneCount = 0;
  generator->_mediumStoneCount = -1;
  tap(0.f);
  for (int i = 0; i < 5; ++i) generator->OnStoneBroken(firstStone());
  for (Stone* s : app.findObjectsOfType<Stone>(true)) EXPECT_EQ(s->HP(), 1) << s->object().path();
}

TEST_F(Generator, ChildrenHalveTheirParentsHpNeverBelowOne) {
  store->setInt("Speed", 3);  // a = trunc(2.7) = 2: every break adds exactly 1
  store->setInt("Power", 3);
  open("stones/deep");
  generator->_smallStoneCount = 0;
  generator->_mediumStoneCount = -1;
  tap(0.f);
  generator->_maxStoneCountInScene = -1000;
  for (int i = 0; i < 8; ++i) generator->OnStoneBroken(firstStone());
  generator->_maxStoneCountInScene = 1000;
  const int before = generator->StoneCountInScene();
  generator->OnStoneBroken(firstStone());  // HP 9, and a big tree spawns
  EXPECT_EQ(generator->StoneCountInScene(), before - 1 + 7);
  engine::SceneObject& deep = app.activeScene().root(app.activeScene().rootCount() - 1);
  ASSERT_EQ(deep.name(), "Deep");
  const std::pair<const char*, int> expected[] = {{"L", 4}, {"R", 4}, {"L/L2", 2}, {"L/L2/L3", 1}, {"R/R2/R3", 1}};
  const auto hpAt = [&deep](const char* path) {
    engine::SceneObject* o = *path ? deep.findChild(path) : &deep;
    const Stone* st = o ? o->getComponent<Stone>() : nullptr;
    return st ? st->HP() : -1;
  };
  EXPECT_EQ(hpAt(""), 9);
  for (const auto& [path, hp] : expected) EXPECT_EQ(hpAt(path), hp) << path;
  frames(1);
  engine::SceneObject* left = deep.findChild("L");
  ASSERT_NE(left, nullptr);
  EXPECT_FALSE(left->activeSelf()) << "children wait hidden";
}

TEST_F(Generator, ANewStoneGlidesToItsPointThenFlies) {
  open();
  tap(0.f);
  Stone& s = firstStone();
  auto* rb = s.getComponent<engine::RigidBody2D>();
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->bodyType(), engine::BodyType2D::Kinematic);
  // The glide started on the pressing frame, then one frame of release: 2 frames of 2 u/s.
  EXPECT_NEAR(s.transform().position().x, -4.f + 2.f * 2.f / 60.f, 1e-4f);
  frames(58);
  EXPECT_NEAR(s.transform().position().x, -4.f + 2.f * 60.f / 60.f + 0.f, 1e-3f);
  frames(5);
  EXPECT_EQ(rb->bodyType(), engine::BodyType2D::Dynamic);
  EXPECT_EQ(rb->velocity(), engine::Vec2(1.f, 0.f));
  EXPECT_GT(s.transform().position().x, -2.f) << "it reached its point and flies on";
  auto* collider = s.getComponent<engine::Collider2D>();
  ASSERT_NE(collider, nullptr);
  EXPECT_FALSE(collider->isTrigger());
}

// The points are fitted to the view (half width 2.8125 here, small stones of radius 0.3): a
// stone comes in from beyond the side it starts on and stops with all of it in the view.
TEST_F(Generator, TheGlideStartsBeyondTheSideOfTheViewAndEndsInsideIt) {
  struct Case {
    float start, end;  // the scene's points
    float from, to;    // the glide
  } cases[] = {
      {-4.f, -2.f, -4.f, -2.f},           // laid out for this screen: as it is
      {-1.f, -2.f, -3.1125f, -2.f},       // starting in sight: moved out beyond its side
      {-4.f, -2.7f, -4.f, -2.5125f},      // ending half out: moved in
      {0.f, 1.f, 3.1125f, 1.f},           // starting in the middle: out on the side it goes to
      {5.f, 6.f, 5.f, 2.5125f},           // both beyond the right side
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("start " + std::to_string(c.start) + ", end " + std::to_string(c.end));
    open();
    app.find("Start")->transform().setPosition({c.start, 3.f, 0.f});
    app.find("End")->transform().setPosition({c.end, 3.f, 0.f});
    tap(0.f);
    Stone& s = firstStone();
    const float step = 2.f * 2.f / 60.f;  // two frames of glide at 2 units a second
    EXPECT_NEAR(s.transform().position().x, c.from + (c.to > c.from ? step : -step), 1e-3f);
    auto* rb = s.getComponent<engine::RigidBody2D>();
    for (int i = 0; i < 600 && rb->bodyType() != engine::BodyType2D::Dynamic; ++i) frames(1);
    EXPECT_NEAR(s.transform().position().x, c.to, 1e-3f);
  }
}

TEST_F(Generator, AStoneGoneDuringItsGlideEndsTheGlide) {
  open();
  tap(0.f);
  firstStone().object().destroy();
  frames(120);
  EXPECT_TRUE(app.findObjectsOfType<Stone>(true).empty());
  EXPECT_TRUE(logs.errors().empty());
}

}  // namespace
