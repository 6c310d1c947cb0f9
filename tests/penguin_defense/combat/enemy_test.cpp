/*
 * Tests how an enemy loses health, dies, reacts to contacts and homes in on defenders, and how
 * timed spawners create copies. The fixture adds the named objects an enemy affects, with their
 * components switched off, so that values written by the enemy stay as they are until a test reads
 * them. Most enemy tests call Hurtenemy or onTriggerEnter3D directly, which makes the order of
 * hits exact; one goes through real physics. A dead enemy is removed by the following frame, so
 * what must be read from it is read before stepping, and a Ref tells afterwards whether it is
 * gone.
 */
#include <cmath>

#include "engine/animation/animator.h"
#include "engine/physics3d/box_collider3d.h"
#include "engine/physics3d/rigid_body3d.h"
#include "engine/render/particle_effect.h"
#include "engine/ui/text.h"
#include "penguin_defense/combat/enemy_manager.h"
#include "penguin_defense/combat/extra_weapon.h"
#include "penguin_defense/combat/ship_homing.h"
#include "penguin_defense/combat/timed_spawner.h"
#include "penguin_defense/combat/translate.h"
#include "tests/penguin_defense/combat/combat_fixture.h"
#include "utilities/effects/camera_shake.h"

using namespace engine;

namespace {

struct EnemyTest : combat_test::Battle {
  Animator* penguinAnim = nullptr;
  CameraShake* shake = nullptr;
  Extraweapon* weapons = nullptr;

  EnemyTest() {
    AnimatorController c;
    c.parameters = {{"isdead", ParameterType::Trigger}};
    // makeEnemy passes none of these objects to an enemy, so they have to exist under these names
    // before the first enemy is made.
    penguinAnim = &makeObject("Penguin1").addComponent<Animator>();
    penguinAnim->setController(c);
    penguinAnim->setEnabled(false);  // keeps the trigger set for the test to read
    shake = &makeObject("Main Camera").addComponent<CameraShake>();
    shake->setEnabled(false);
    weapons = &makeObject("Extra Weapon").addComponent<Extraweapon>();
    weapons->setEnabled(false);
    // The component is switched off, so the test supplies the health it would otherwise lack as a
    // known starting point.
    weapons->cur_health = 100.f;
  }

  EnemyManager& makeEnemy(float health, Vec3 at = {0, 0, 0}) {
    auto& e = makeObject("Enemy");
    e.setTag("Enemy");
    e.setActive(false);
    e.transform().setPosition(at);
    auto& m = e.addComponent<EnemyManager>();
    m.health = health;
    m.exploisioneffect = ref("fx/puff");
    e.addComponent<shipmovee>();
    // The label is not assigned to healthtext here; the enemy picks up this child itself, so the
    // child has to exist before the enemy is activated.
    makeObject("Label", &e).addComponent<Text>();
    auto& smoke = makeObject("Smoke", &e);
    smoke.setActive(false);
    m.smokeeffect = Ref<SceneObject>(smoke);
    e.setActive(true);
    // Runs the enemy's start, after which its label shows the health. The returned reference is
    // valid until the enemy is destroyed.
    frames(1);
    return m;
  }

  static bool homingOn(const EnemyManager& e) {
    const auto* h = e.getComponent<shipmovee>();
    return h && h->enabled();
  }

  // By default the thing stands 20 units from the origin, where makeEnemy puts its enemies, so the
  // two do not meet unless a test arranges it.
  Collider3D& makeThing(const char* tag, Vec3 at = {20, 0, 0}) {
    auto& o = makeObject(std::string("Thing ") + tag);
    o.setTag(tag);
    o.transform().setPosition(at);
    return o.addComponent<BoxCollider3D>();
  }
};

// The label is written only when what it shows changes, yet still shows the health after
// other code writes to it or the enemy is given another label.
TEST_F(EnemyTest, HealthLabelShowsTheHealthWhateverElseWroteToIt) {
  auto& e = makeEnemy(30.f);
  frames(1);
  // The health has not changed, so an enemy that compared only health values would leave the label
  // blank.
  e.healthtext->setText("");
  frames(1);
  EXPECT_EQ(e.healthtext->text(), "30");
  Text& other = makeObject("Other label", &e.object()).addComponent<Text>();
  e.healthtext = Ref<Text>(&other);
  frames(1);
  EXPECT_EQ(other.text(), "30");
  e.Hurtenemy(0.5f);
  frames(1);
  // Whole values appear without decimals and fractions are kept: 30 is shown as "30", and 30 - 0.5
  // as "29.5".
  EXPECT_EQ(other.text(), "29.5");
}

TEST_F(EnemyTest, ProjectileDamageSmokesThenKillsWithItsReward) {
  store->setInt("score", 10);
  coins->score = 10;  // the reward adds to the controller's copy, which the towers refresh
  auto& e = makeEnemy(30.f);
  // The Ref turns false once the object is gone, whereas the plain reference e must not be used
  // after that.
  Ref<SceneObject> enemy(e.object());
  EXPECT_EQ(e.healthtext->text(), "30");
  EXPECT_FALSE(homingOn(e)) << "no homing before a Die zone";

  e.Hurtenemy(10.f);
  frames(1);
  EXPECT_EQ(e.healthtext->text(), "20");
  EXPECT_FALSE(e.smokeeffect->activeSelf());
  e.Hurtenemy(7.5f);
  // 20 - 7.5 - 2.5 gives exactly 10, the highest health at which smoke is expected.
  e.Hurtenemy(2.5f);
  frames(1);
  EXPECT_EQ(e.healthtext->text(), "10");
  EXPECT_TRUE(e.smokeeffect->activeSelf()) << "smoke from 10 down";
  EXPECT_EQ(store->getInt("score"), 10);

  e.Hurtenemy(10.f);
  // No frame has run since the last hit, so the reward of 4 and the kill count are saved inside
  // the Hurtenemy call itself.
  EXPECT_EQ(store->getInt("score"), 14);
  EXPECT_FLOAT_EQ(store->getFloat("kill"), 1.f);
  EXPECT_EQ(coins->score, 14);
  EXPECT_EQ(played("explode"), 1u);
  EXPECT_EQ(countTagged("fx"), 1u) << "one explosion where it died";
  frames(1);
  EXPECT_FALSE(enemy);
}

TEST_F(EnemyTest, OverkillPaysOnceEvenWhenHitsArriveTogether) {
  auto& e = makeEnemy(30.f);
  e.Hurtenemy(500.f);
  e.Hurtenemy(500.f);  // a second projectile in the same physics step
  // All three calls fall within one frame, while the dead enemy still exists. The first one pays 4
  // and explodes; the others must find it already dead and change nothing.
  e.Death();           // and the battle's clearing
  EXPECT_EQ(store->getInt("score"), 4);
  EXPECT_FLOAT_EQ(store->getFloat("kill"), 1.f);
  EXPECT_EQ(played("explode"), 1u);
  EXPECT_EQ(countTagged("fx"), 1u);
}

TEST_F(EnemyTest, ContactsByTag) {
  struct Case {
    const char* tag;
    bool dies, otherRemoved, penguinHurt, isdead, barrageHit, shakes;
  };
  // A contact that hurts costs 15: the penguin drops from 150 to 135 for defend and Player, and
  // the barrage from 100 to 85 for bb. Untagged is the control row in which nothing may happen.
  for (const Case& c : {Case{"defend", true, true, true, true, false, true}, Case{"Player", true, false, true, false, false, true},
                        Case{"thunder", true, false, false, false, false, true}, Case{"bomb", true, true, false, false, false, true},
                        Case{"bb", true, false, false, false, true, true}, Case{"Untagged", false, false, false, false, false, false}}) {
    SCOPED_TRACE(c.tag);
    penguin->cur_health = 150.f;
    weapons->cur_health = 100.f;
    shake->shooldshake = false;
    // The switched-off animator does not consume its trigger, so one set in the defend round would
    // still be seen in the following rounds.
    penguinAnim->resetTrigger("isdead");
    store->deleteAll();
    auto& e = makeEnemy(30.f);
    Ref<SceneObject> enemy(e.object());
    Collider3D& other = makeThing(c.tag);
    Ref<SceneObject> thing(other.object());
    // Calling the handler directly needs no colliders on the enemy and tests the reaction to the
    // tag alone.
    e.onTriggerEnter3D(other);
    frames(1);
    EXPECT_EQ(!enemy, c.dies);
    EXPECT_EQ(!thing, c.otherRemoved);
    EXPECT_FLOAT_EQ(penguin->cur_health, c.penguinHurt ? 135.f : 150.f);
    EXPECT_EQ(penguinAnim->getTrigger("isdead"), c.isdead);
    EXPECT_FLOAT_EQ(weapons->cur_health, c.barrageHit ? 85.f : 100.f);
    EXPECT_EQ(shake->shooldshake, c.shakes);
    EXPECT_EQ(store->getInt("score"), 0) << "no reward for a contact";
    EXPECT_FALSE(store->hasKey("kill"));
    // What the contact did not remove has to go now, so that the next round starts without
    // leftover enemies and tagged things.
    if (enemy) enemy->destroy();
    if (thing) thing->destroy();
    frames(1);
  }
}

TEST_F(EnemyTest, ADieZoneContactThroughPhysicsStartsHomingOnly) {
  auto& e = makeEnemy(30.f);
  auto& body = e.object().addComponent<RigidBody3D>();
  // A kinematic body is not moved by gravity or contacts, so the enemy stays where the test puts
  // it.
  body.setKinematic(true);
  e.object().addComponent<BoxCollider3D>();
  auto& zone = makeThing("Die", {0, 0, 3});
  zone.setTrigger(true);
  // The enemy is still 3 units from the zone; these frames show that homing does not start without
  // contact.
  frames(2);
  EXPECT_FALSE(homingOn(e));
  e.transform().setPosition({0, 0, 3});
  frames(3);
  EXPECT_TRUE(homingOn(e));
  EXPECT_TRUE(e.object().isAlive());
  e.onTriggerEnter3D(zone);  // a second zone changes nothing
  EXPECT_TRUE(homingOn(e));
  EXPECT_FLOAT_EQ(penguin->cur_health, 150.f);
}

TEST_F(EnemyTest, HomingPicksTheNearestDefenderAndTheFirstOnATie) {
  auto& e = makeEnemy(30.f, {0, 0, 0});
  auto* found = e.getComponent<shipmovee>();
  ASSERT_NE(found, nullptr);
  auto& homing = *found;
  auto defender = [&](const char* name, Vec3 at) -> SceneObject& {
    auto& d = makeObject(name);
    d.setTag("defend");
    d.transform().setPosition(at);
    return d;
  };
  // Switches homing on by hand, in place of the Die zone contact that does it in the battle.
  homing.setEnabled(true);
  frames(1);
  EXPECT_FALSE(homing.defenseur) << "no defender: no target";
  EXPECT_FLOAT_EQ(e.transform().position().z, 0.f) << "and no movement";

  // Left and Right are both 10 units away, so the order in which they are found decides.
  auto& left = defender("Left", {-10, 0, 0});
  defender("Right", {10, 0, 0});
  frames(1);
  EXPECT_EQ(homing.defenseur.get(), &left) << "equal distances: the one found first";
  auto& near = defender("Near", {0, 0, 4});
  // Taken after the previous homing frame, so that the difference measures a single frame: 1 unit
  // per second for 1/60 second.
  const Vec3 before = e.transform().position();
  frames(1);
  EXPECT_EQ(homing.defenseur.get(), &near);
  const Vec3 step = e.transform().position() - before;
  EXPECT_NEAR(glm::length(step), kDt, 1e-4) << "1 unit per second along its forward";
}

TEST_F(EnemyTest, HomingOntoADefenderItStandsOnOrStraightAboveKeepsAValidHeading) {
  auto& e = makeEnemy(30.f, {0, 0, 0});
  e.getComponent<shipmovee>()->setEnabled(true);
  auto& d = makeObject("Defender");
  d.setTag("defend");
  // Both positions are degenerate for turning towards a target: at the same point the direction
  // has zero length, and straight above it is parallel to the up axis. Careless normalising would
  // give NaN, which then spreads to the position.
  for (Vec3 at : {Vec3(0, 0, 0), Vec3(0, 50, 0)}) {
    d.transform().setPosition(at);
    e.transform().setPosition({0, 0, 0});
    frames(3);
    const Quat q = e.transform().rotation();
    EXPECT_TRUE(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
    // Finite values are not enough, because a quaternion of another length is no pure rotation.
    EXPECT_NEAR(glm::length(q), 1.f, 1e-4f);
    const Vec3 p = e.transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  }
}

// The battle scene starts its first level's spawners and then switches that level off when
// another is played: a spawner on an inactive object makes nothing until it is active again.
TEST_F(EnemyTest, SpawnerMakesNothingWhileItsObjectIsInactive) {
  auto& level = makeObject("Level 0");
  auto& s = app.createObject("Spawner", &level);
  auto& spawner = s.addComponent<TimedSpawner>();
  spawner.spawnee = ref("enemy/plain");
  spawner.spawnTime = 1.f;
  spawner.spawnDelay = 1.f;
  app.step(kDt);  // started
  level.setActive(false);
  while (app.time().timePrecise() < 5.5) app.step(kDt);
  EXPECT_EQ(countTagged("spawned"), 0u);
  // Several spawn times have passed while the level was off. One copy by 6.5 seconds shows that
  // spawning resumes at its normal pace and that missed copies are not made up in a burst.
  level.setActive(true);
  while (app.time().timePrecise() < 6.5) app.step(kDt);
  EXPECT_EQ(countTagged("spawned"), 1u);
}

// A finished battle stays empty: once stopped, by its flag or by stop(), a spawner makes nothing.
TEST_F(EnemyTest, SpawnerMakesNoCopyOnceStopped) {
  for (const bool byCall : {false, true}) {
    SCOPED_TRACE(byCall ? "stop()" : "stopspawning");
    auto& s = makeObject("Spawner");
    // Inactive while the times are set, so the spawner starts with a first copy after 2 seconds
    // and further ones 5 seconds apart.
    s.setActive(false);
    auto& spawner = s.addComponent<TimedSpawner>();
    spawner.spawnee = ref("enemy/plain");
    spawner.spawnTime = 2.f;
    spawner.spawnDelay = 5.f;
    s.setActive(true);
    const double start = app.time().timePrecise();
    std::vector<double> times;
    while (app.time().timePrecise() < start + 20.0) {
      const size_t before = countTagged("spawned");
      app.step(kDt);
      if (countTagged("spawned") > before) times.push_back(app.time().timePrecise() - start);
      // Stopping at 8 seconds falls between the second copy at 7 and the third, which would be due
      // at 12. The loop runs on to 20 so that a late copy would be noticed.
      if (app.time().timePrecise() >= start + 8.0 && !spawner.stopspawning) {
        if (byCall)
          spawner.stop();
        else
          spawner.stopspawning = true;
      }
    }
    ASSERT_EQ(times.size(), 2u);
    // The spawner starts with the next frame and copies appear on frame boundaries, hence the
    // added frame and the tolerance of one more.
    EXPECT_NEAR(times[0], 2.0 + kDt, kDt + 1e-6);
    EXPECT_NEAR(times[1], 7.0 + kDt, kDt + 1e-6);
    s.destroy();
    for (SceneObject* o : app.findAllWithTag("spawned")) o->destroy();
    app.step(kDt);
  }
}

TEST_F(EnemyTest, EveryHitThatLeavesItStandingThrowsSparksAndTheKillingOneDoesNot) {
  auto& e = makeEnemy(30.f);
  auto& sparks = makeObject("Sparks", &e.object()).addComponent<engine::ParticleEffect>();
  // Ends a burst that may have begun on creation, so that isPlaying below can be true only because
  // of a hit.
  sparks.stop();
  e.hiteffect = Ref<engine::ParticleEffect>(&sparks);
  const int before = sparks.playCount();
  e.Hurtenemy(5.f);
  EXPECT_TRUE(sparks.isPlaying());
  EXPECT_EQ(sparks.playCount(), before + 1);
  e.Hurtenemy(5.f);
  EXPECT_EQ(sparks.playCount(), before + 2) << "each hit starts a new burst, even while the last one plays";
  // 20 health is left at this point, so this hit kills and the play count has to stay the same.
  e.Hurtenemy(50.f);
  EXPECT_EQ(sparks.playCount(), before + 2) << "a dead enemy explodes instead";
  EXPECT_TRUE(e.isDead());
}

TEST_F(EnemyTest, SpawnerScalesTheSpeedAndHealthOfEachCopy) {
  // The template is written after the assets were installed, but before a spawner asks for it. Its
  // speed of 2 and health of 30 are the base values for the scales.
  writeTemplate("enemy/moving", R"({"root": {"name": "Moving", "tag": "spawned", "components": [
      {"type": "RigidBody3D", "useGravity": false}, {"type": "Translate", "speed": 2.0}, {"type": "EnemyManager", "health": 30}]}})");
  struct Row {
    float speedScale, healthScale, speed, health;
  };
  // Scales of 1 leave the template values alone; 1.5 and 2 give a speed of 2 * 1.5 = 3 and a
  // health of 30 * 2 = 60.
  for (const Row r : {Row{1.f, 1.f, 2.f, 30.f}, Row{1.5f, 2.f, 3.f, 60.f}}) {
    auto& s = makeObject("Spawner");
    auto& spawner = s.addComponent<TimedSpawner>();
    spawner.spawnee = ref("enemy/moving");
    spawner.speedScale = r.speedScale;
    spawner.healthScale = r.healthScale;
    engine::LogCapture log(app.log());
    const size_t before = countTagged("spawned");
    // Spawns at once without waiting for the timer, so no frame has yet changed the copy when its
    // values are read.
    spawner.spawnobject();
    const auto copies = app.findAllWithTag("spawned");
    // Copies of the previous round are still present, so the total is compared with the earlier
    // count. A failure shows the first logged error, such as a template that could not be read.
    ASSERT_EQ(copies.size(), before + 1) << (log.errors().empty() ? "" : log.errors().front());
    engine::SceneObject* copy = copies.back();
    EXPECT_FLOAT_EQ(copy->getComponent<Translate>()->speed, r.speed);
    EXPECT_FLOAT_EQ(copy->getComponent<EnemyManager>()->health, r.health);
    s.destroy();
    frames(1);
  }
}

}  // namespace
