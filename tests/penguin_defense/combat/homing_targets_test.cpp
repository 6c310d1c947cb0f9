// The defenders' positions kept for homing enemies: after every kind of change to the object
// or its chain the kept position is exactly the one Transform::position() gives.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/application.h"
#include "engine/core/transform.h"
#include "penguin_defense/combat/homing_targets.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

bool bitwiseEqual(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }

struct HomingTargetsTest : ::testing::Test {
  engine::Application app;
  HomingTargets& targets = HomingTargets::of(app);
  SceneObject& line = app.createObject("Line");
  SceneObject& tower = app.createObject("Tower", &line);
  SceneObject& spare = app.createObject("Spare");

  HomingTargetsTest() {
    app.log().setConsole(false);
    line.transform().setPosition({0, 0, -46});
    line.transform().setRotation(glm::angleAxis(0.3f, Vec3(0, 1, 0)));
    tower.transform().setLocalPosition({3, 0.5f, 0});
    spare.transform().setPosition({7, 1, 2});
    spare.transform().setLocalScale(Vec3(2.f));
  }
  void expectExact(SceneObject& o, const std::string& after) {
    const Vec3 kept = targets.positionOf(o), real = o.transform().position();
    EXPECT_TRUE(bitwiseEqual(kept, real)) << after << ": kept (" << kept.x << ", " << kept.y << ", " << kept.z << ") for ("
                                          << real.x << ", " << real.y << ", " << real.z << ")";
  }
};

TEST_F(HomingTargetsTest, EveryChangeOfTheObjectOrItsChainGivesTheNewPosition) {
  const std::vector<std::pair<const char*, std::function<void()>>> changes{
      {"nothing", [] {}},
      {"own move", [&] { tower.transform().setLocalPosition({1, 0.5f, 0}); }},
      {"parent moved", [&] { line.transform().setPosition({0, 0, -40}); }},
      {"parent turned", [&] { line.transform().setRotation(glm::angleAxis(1.1f, Vec3(0, 1, 0))); }},
      {"parent scaled", [&] { line.transform().setLocalScale({1, 1, 3}); }},
      {"re-parented, local values kept", [&] { tower.setParent(&spare, false); }},
      {"spare and its child moved", [&] { spare.transform().setPosition({-5, 0, 9}); }},
      {"back under the line", [&] { tower.setParent(&line, false); }},
      {"to the root, world kept", [&] { tower.setParent(nullptr, true); }},
  };
  expectExact(tower, "first look");
  for (const auto& [what, change] : changes) {
    change();
    expectExact(tower, what);
    expectExact(tower, std::string(what) + ", asked again");
    expectExact(spare, std::string(what) + ", the other object");
  }
}

TEST_F(HomingTargetsTest, ObjectsAndParentsAreToldApartByIdentityNotByPlaceOrVersion) {
  expectExact(tower, "first look");
  tower.destroy();
  app.step(1.0 / 60.0);
  // Made where the old one was, with the same local values and untouched versions.
  SceneObject& again = app.createObject("Tower", &line);
  again.transform().setLocalPosition({3, 0.5f, 0});
  line.transform().setPosition({0, 0, -30});
  expectExact(again, "a new object under the moved line");

  // Moved under another parent whose transform has seen as many changes as the old one's:
  // only the parent's identity tells the chains apart.
  SceneObject& east = app.createObject("East");
  SceneObject& west = app.createObject("West");
  east.transform().setPosition({10, 0, 0});
  west.transform().setPosition({-10, 0, 0});
  SceneObject& post = app.createObject("Post", &east);
  expectExact(post, "under the east");
  post.setParent(&west, false);
  expectExact(post, "under the west, local values kept");

  // A chain too deep to keep still answers right.
  SceneObject* deep = &line;
  for (int i = 0; i < HomingTargets::kMaxDepth + 2; ++i) {
    deep = &app.createObject("Level " + std::to_string(i), deep);
    deep->transform().setLocalPosition({1, 0, 0});
  }
  expectExact(*deep, "deep");
  line.transform().setPosition({0, 0, -20});
  expectExact(*deep, "deep, line moved");
}

}  // namespace
