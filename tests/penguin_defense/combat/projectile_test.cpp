/*
 * Plays the battle's real projectile, enemy and mine templates against each other in the physics
 * world. The fixture copies the template files from the source tree into the test's own store, and
 * the tests place instances and step the application until they meet. Results are read from the
 * store, the sounds and references that turn false once their object is destroyed. One test also
 * covers pooling: a reused shot has to match a fresh one in its dumped state, its flight and its
 * physics body.
 */
#include <sstream>

#include "engine/physics3d/box_collider3d.h"
#include "engine/physics3d/rigid_body3d.h"
#include "engine/assets/registry_service.h"
#include "engine/assets/scene_dump.h"
#include "engine/assets/template_store.h"
#include "engine/physics3d/physics_world3d.h"
#include "penguin_defense/combat/bomb_explosion.h"
#include "penguin_defense/combat/bullet_controller.h"
#include "penguin_defense/combat/enemy_manager.h"
#include "tests/penguin_defense/combat/combat_fixture.h"

using namespace engine;

namespace {

// Projectiles and enemies from the battle's own templates, meeting through the physics world.
struct ProjectileTest : combat_test::Battle {
  ProjectileTest() {
    for (const char* t : {"bullet_1", "enemy_small", "explosion", "mine"}) {
      // Read from the source tree, so a change to the shipped templates reaches these tests.
      std::ifstream in(std::filesystem::path(ARCADE_SOURCE_DIR) / "assets/templates/combat" / (std::string(t) + ".json"));
      std::stringstream text;
      text << in.rdbuf();
      writeTemplate(std::string("combat/") + t, text.str());
    }
  }
  SceneObject& copy(const std::string& path, Vec3 at, Quat rotation = identityQuat()) {
    return app.get<TemplateStore>().instantiate(app, TemplateRef{path}, at, rotation);
  }
};

TEST_F(ProjectileTest, ShotsFlyIntoAnEnemyAndKillItForTheReward) {
  auto& enemy = copy("combat/enemy_small", {0, 0, 6}, quatFromEuler({0, 180, 0}));  // coming towards the shots
  Ref<SceneObject> alive(enemy);
  auto* manager = enemy.getComponent<EnemyManager>();
  ASSERT_NE(manager, nullptr);
  // Copied while the enemy exists; the component is gone by the time it is checked.
  const float health = manager->health;
  int fired = 0;
  // A shot every 15 frames for at most 600 frames gives at most 40 shots before the test gives up.
  for (int frame = 0; frame < 600 && alive; ++frame) {
    if (frame % 15 == 0) {
      copy("combat/bullet_1", {0, 0, 0});
      ++fired;
    }
    app.step(kDt);
  }
  EXPECT_FALSE(alive) << "killed after " << fired << " shots";
  EXPECT_EQ(store->getInt("score"), 4);
  EXPECT_FLOAT_EQ(store->getFloat("kill"), 1.f);
  EXPECT_EQ(played("explode"), 1u);
  EXPECT_GT(health, 0.f);
  frames(200);
  EXPECT_EQ(countTagged("bullet"), 0u) << "shots go at their first collision or when their time is up";
}

TEST_F(ProjectileTest, AShotFiredAgainFromTheKeptOnesFliesAsANewOne) {
  const Registry& types = app.get<RegistryService>().registry();
  constexpr double kStep = 0.02;  // one physics step a frame, so both flights step alike
  auto fly = [&](SceneObject& shot) {
    std::vector<Vec3> path;
    for (int frame = 0; frame < 30; ++frame) {
      app.step(kStep);
      path.push_back(shot.transform().position());
    }
    return path;
  };
  ASSERT_NE(app.get<TemplateStore>().get("combat/bullet_1").pool(), nullptr) << "the battle's shots are pooled";
  SceneObject& first = copy("combat/bullet_1", {0, 0.5f, 0});
  // Dumped before the first step, so it describes the state a reused shot must return to.
  const Json fresh = dumpObject(first, types);
  const std::vector<Vec3> freshPath = fly(first);
  const Ref<SceneObject> old = &first;
  for (int frame = 0; frame < 150; ++frame) app.step(kStep);  // it goes when its time is up
  ASSERT_FALSE(old);
  // Counted with no shot in flight, as the baseline for the body count at the end.
  const int withoutShot = physics->world().bulletObjectCount();

  SceneObject& again = copy("combat/bullet_1", {0, 0.5f, 0});
  // The reference is already dead, so the raw address is compared. The next check makes sure it
  // stays dead although a live object occupies that address again.
  EXPECT_EQ(&again, old.rawUnchecked()) << "the destroyed shot was kept and handed out again";
  EXPECT_FALSE(old);
  EXPECT_EQ(dumpObject(again, types), fresh);
  EXPECT_EQ(fly(again), freshPath) << "its body flies as the first one's did";
  EXPECT_EQ(physics->world().bulletObjectCount(), withoutShot + 1) << "one body for the shot in the world";
}

TEST_F(ProjectileTest, AShotSetsOffAMineAndGoesWithIt) {
  auto& mine = copy("combat/mine", {0, 0, 4});
  Ref<SceneObject> mineAlive(mine);
  auto& victim = makeObject("Victim");
  // 1.5 units beside the shot's line along z and only 0.2 wide, so the shot passes it and reaches
  // the mine.
  victim.transform().setPosition({1.5f, 0, 4});
  auto& body = victim.addComponent<RigidBody3D>();
  // The explosion is expected to clear this flag, which serves below as the sign that the victim
  // was flung.
  body.setKinematic(true);
  victim.addComponent<BoxCollider3D>().setSize({0.2f, 0.2f, 0.2f});
  Ref<SceneObject> victimAlive(victim);
  frames(1);
  copy("combat/bullet_1", {0, 0, 0});
  for (int i = 0; i < 60 && countTagged("bullet") > 0; ++i) app.step(kDt);
  EXPECT_EQ(countTagged("bullet"), 0u);
  EXPECT_TRUE(mineAlive) << "exploding leaves the mine in place";
  EXPECT_FALSE(body.isKinematic()) << "the victim was flung";
  frames(70);
  EXPECT_FALSE(victimAlive) << "and removed a second later";
}

}  // namespace
