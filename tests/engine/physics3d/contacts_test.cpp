// Trigger and collision contacts: which pairs report, to whom, how often, and what handlers
// may do while contacts are delivered.

#include "tests/engine/physics3d/physics3d_fixture.h"

namespace physics3d_test {
namespace {

using Contacts = Physics3DFixture;

// The collider belongs to the child and the rigid body to the parent, so three listeners hear one
// contact. The zone's entries name Ball, the object with the body, and not Shape, which holds the
// collider.
TEST_F(Contacts, BodyPassingThroughTriggerEntersAndExitsOnceOnEachSide) {
  SceneObject& zone = object("Zone", {0, 0, 0});
  box(zone, Vec3(2.f), true);
  listen(zone);
  // The ball's collider sits on a child: the child and the ball's object receive the contacts.
  SceneObject& ball = object("Ball", {-3, 0, 0}, Body::Dynamic);
  SceneObject& shape = object("Shape", {-3, 0, 0}, Body::Static, &ball);
  sphere(shape, 0.25f);
  listen(ball);
  listen(shape);
  ball.getComponent<RigidBody3D>()->setVelocity({5, 0, 0});

  // A step covers 0.1. The sphere of radius 0.25 meets the zone's face at x = -1.25 and leaves it
  // at x = 1.25, so 60 steps contain the whole passage.
  steps(60);  // 1.2 s at 5 units/s: from x = -3 to x = 3
  EXPECT_EQ(journal, (std::vector<std::string>{"Zone.enter:Ball", "Shape.enter:Zone", "Ball.enter:Zone", "Zone.exit:Ball",
                                               "Shape.exit:Zone", "Ball.exit:Zone"}));
  EXPECT_NEAR(ball.transform().position().x, 3.f, 1e-3f);
}

TEST_F(Contacts, FallingBallHitsFloorOnceWithNormalsTowardsEachReceiver) {
  SceneObject& floor = object("Floor", {0, -0.5f, 0});
  box(floor, {10, 1, 10});
  auto& floorLog = listen(floor);
  SceneObject& ball = object("Ball", {0, 2, 0}, Body::Dynamic);
  ball.getComponent<RigidBody3D>()->setUseGravity(true);
  sphere(ball, 0.5f);
  auto& ballLog = listen(ball);

  steps(150);
  // The ball lies on the floor for the rest of the 150 steps, yet each side has a single entry: a
  // lasting contact is not reported again.
  EXPECT_EQ(journal, (std::vector<std::string>{"Floor.hit:Ball", "Ball.hit:Floor"}));
  // A fatal check, because the next line indexes the vector.
  ASSERT_EQ(ballLog.collisions.size(), 1u);
  const Collision3D& hit = ballLog.collisions[0];
  EXPECT_NEAR(hit.normal.y, 1.f, 1e-3f);
  // A fall of 1.5 units, from 2 to the resting height 0.5, would end at about 5.4 under a gravity
  // of 9.81, so 4 leaves room for a contact found early.
  EXPECT_GT(hit.relativeVelocity.y, 4.f) << "the floor moves up relative to a ball falling about 1.5 units";
  EXPECT_EQ(hit.rigidBody, nullptr);
  // The same contact seen from the floor: the normal is turned round, and the rigid body is that
  // of the other side, which for the ball's record was null.
  EXPECT_NEAR(floorLog.collisions.at(0).normal.y, -1.f, 1e-3f);
  EXPECT_EQ(floorLog.collisions.at(0).rigidBody, ball.getComponent<RigidBody3D>());
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f) << "the ball rests on the floor";
}

// One row of the table: two sides with their body kind and trigger flag. The name doubles as the
// test's name suffix, so it may hold only letters, digits and underscores.
struct PairCase {
  const char* name;
  Body a;
  bool aTrigger;
  Body b;
  bool bTrigger;
  const char* expectA;  // the entry A receives, or "" for no report
};

// The fixture already derives from the gtest base class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring that base in a second time.
class PairRules : public Physics3DFixture, public ::testing::WithParamInterface<PairCase> {};

TEST_P(PairRules, OverlappingPairReportsToBothSidesOrToNeither) {
  const PairCase& c = GetParam();
  SceneObject& a = object("A", {0, 0, 0}, c.a);
  box(a, Vec3(1.f), c.aTrigger);
  listen(a);
  // A's box reaches to x = 0.5, which is the centre of B's sphere, so the pair overlaps from the
  // first step without anything moving.
  SceneObject& b = object("B", {0.5f, 0, 0}, c.b);
  sphere(b, 0.5f, c.bTrigger);
  listen(b);

  // Three steps rather than one, so that a contact wrongly repeated in later steps would also
  // break the exact comparison.
  steps(3);
  if (std::string(c.expectA).empty()) {
    EXPECT_TRUE(journal.empty()) << c.name << ": " << (journal.empty() ? "" : journal.front());
  } else {
    std::string kind = std::string(c.expectA);
    // B's entry is A's with the names swapped, which is why the table holds only one side.
    EXPECT_EQ(journal, (std::vector<std::string>{"A." + kind + ":B", "B." + kind + ":A"})) << c.name;
  }
}

// The rows show two rules. A pair with a trigger reports unless both sides are static, so a
// kinematic body is enough. A solid pair reports only when one side is dynamic. This differs from
// the 2D rules, where a trigger pair needs a dynamic body too.
INSTANTIATE_TEST_SUITE_P(
    Table, PairRules,
    ::testing::Values(PairCase{"KinematicTriggerKinematicSolid", Body::Kinematic, true, Body::Kinematic, false, "enter"},
                      PairCase{"KinematicTriggerKinematicTrigger", Body::Kinematic, true, Body::Kinematic, true, "enter"},
                      PairCase{"KinematicTriggerStaticSolid", Body::Kinematic, true, Body::Static, false, "enter"},
                      PairCase{"StaticTriggerKinematicSolid", Body::Static, true, Body::Kinematic, false, "enter"},
                      PairCase{"StaticTriggerDynamicSolid", Body::Static, true, Body::Dynamic, false, "enter"},
                      PairCase{"DynamicTriggerStaticTrigger", Body::Dynamic, true, Body::Static, true, "enter"},
                      PairCase{"StaticTriggerStaticSolid", Body::Static, true, Body::Static, false, ""},
                      PairCase{"StaticTriggerStaticTrigger", Body::Static, true, Body::Static, true, ""},
                      PairCase{"DynamicSolidKinematicSolid", Body::Dynamic, false, Body::Kinematic, false, "hit"},
                      PairCase{"DynamicSolidStaticSolid", Body::Dynamic, false, Body::Static, false, "hit"},
                      PairCase{"KinematicSolidKinematicSolid", Body::Kinematic, false, Body::Kinematic, false, ""},
                      PairCase{"KinematicSolidStaticSolid", Body::Kinematic, false, Body::Static, false, ""}),
    [](const ::testing::TestParamInfo<PairCase>& p) { return std::string(p.param.name); });

TEST_F(Contacts, KinematicBodyMovedByCodeEntersAndLeavesStaticTrigger) {
  SceneObject& zone = object("Zone", {0, 0, 0});
  box(zone, Vec3(1.f), true);
  listen(zone);
  SceneObject& enemy = object("Enemy", {5, 0, 0}, Body::Kinematic);
  box(enemy, Vec3(1.f));
  steps(2);
  // The body is placed by its transform and has no velocity, so the contact must come from the new
  // position alone. The unit boxes overlap at a distance of 0.2 and are clear of each other at 5.
  enemy.transform().setPosition({0.2f, 0, 0});
  steps(2);
  enemy.transform().setPosition({5, 0, 0});
  steps(2);
  // Only the zone listens, hence one begin and one end.
  EXPECT_EQ(journal, (std::vector<std::string>{"Zone.enter:Enemy", "Zone.exit:Enemy"}));
}

TEST_F(Contacts, HandlerDestroyingAnotherSideSkipsThatSidesPendingContacts) {
  // Two bodies start inside one zone; the first contact's handler destroys the second body,
  // whose own contact with the zone comes later in the same delivery.
  SceneObject& zone = object("Zone", {0, 0, 0});
  // The zone reaches from -2 to 2, so the bodies at -1 and 1 are both inside when the first step
  // runs, and their contacts fall into the same delivery.
  box(zone, Vec3(4.f), true);
  auto& zoneLog = listen(zone);
  SceneObject& first = object("First", {-1, 0, 0}, Body::Kinematic);
  sphere(first);
  SceneObject& second = object("Second", {1, 0, 0}, Body::Kinematic);
  sphere(second);
  listen(second);
  zoneLog.onEnter = [&](ContactJournal&, Collider3D& other) {
    // Second is captured by reference and used only while the first body's contact is handled,
    // when the object still exists.
    if (other.object().name() == "First") second.destroy();
  };

  steps(3);
  // Second has a listener as well, so this also proves that the destroyed side itself was told
  // nothing.
  EXPECT_EQ(journal, (std::vector<std::string>{"Zone.enter:First"}));
  EXPECT_EQ(app.find("Second"), nullptr);
  steps(2);  // the zone never heard the destroyed body begin, so it hears no end either
  EXPECT_EQ(journal.size(), 1u);
}

TEST_F(Contacts, HandlersMayDeactivateCreateAndSwitchBodies) {
  SceneObject& zone = object("Zone", {0, 0, 0});
  box(zone, Vec3(4.f), true);
  auto& zoneLog = listen(zone);
  SceneObject& enemy = object("Enemy", {0, 0, 0}, Body::Kinematic);
  sphere(enemy);
  listen(enemy);
  zoneLog.onEnter = [&](ContactJournal&, Collider3D& other) {
    // The spawned body is not meant to set this off again; only the enemy's arrival runs the
    // changes below.
    if (other.object().name() != "Enemy") return;
    // Deactivate the zone itself (the enemy's side is skipped), drop a new body in, and let
    // the enemy fall.
    zone.setActive(false);
    SceneObject& spawned = object("Spawned", {10, 0, 0}, Body::Dynamic);
    sphere(spawned);
    // Both calls are needed for the fall: a kinematic body does not answer to gravity, and gravity
    // has to be switched on for it.
    other.attachedRigidBody()->setKinematic(false);
    other.attachedRigidBody()->setUseGravity(true);
  };
  steps(1);
  // The enemy listens too, but its entry is missing because the zone was deactivated before the
  // enemy's side was delivered.
  EXPECT_EQ(journal, (std::vector<std::string>{"Zone.enter:Enemy"}));
  // 0.8 s of free fall is about 3.1 units under a gravity of 9.81, which clears the limit of 2.5
  // below.
  steps(40);
  EXPECT_LT(enemy.transform().position().y, -2.5f) << "the enemy was let go and fell out of the zone";
  ASSERT_NE(app.find("Spawned"), nullptr);
  // The ray drops from y = 5 at x = 10, where only the body made inside the handler was placed,
  // and so shows that the body really entered the world.
  EXPECT_EQ(physics.raycast({10, 5, 0}, {0, -1, 0})->object, app.find("Spawned"));
  zone.setActive(true);
  steps(1);
  EXPECT_EQ(journal.size(), 1u) << "the enemy has left the zone by the time it comes back";
}

TEST_F(Contacts, DeactivatedBodyEndsItsContactsAndReentersWhenActivatedAgain) {
  SceneObject& zone = object("Zone", {0, 0, 0});
  box(zone, Vec3(2.f), true);
  listen(zone);
  SceneObject& ball = object("Ball", {0, 0, 0}, Body::Dynamic);
  sphere(ball);
  steps(2);
  ASSERT_EQ(journal, (std::vector<std::string>{"Zone.enter:Ball"}));
  ball.setActive(false);
  // No step runs between the deactivation and this check: the zone is told from within setActive.
  EXPECT_EQ(journal, (std::vector<std::string>{"Zone.enter:Ball", "Zone.exit:Ball"})) << "the other side hears the end at once";
  steps(3);
  EXPECT_EQ(journal.size(), 2u);
  // The zone is a trigger at the same place, so triggers are left out of the ray. What remains to
  // be hit is the ball, which must be gone now and back after it is activated again.
  EXPECT_FALSE(physics.raycast({0, 5, 0}, {0, -1, 0}, 10.f, kAllLayers, TriggerQuery::Ignore));
  ball.setActive(true);
  steps(2);
  // Coming back counts as a new contact, even though neither object has moved.
  EXPECT_EQ(journal, (std::vector<std::string>{"Zone.enter:Ball", "Zone.exit:Ball", "Zone.enter:Ball"}));
  EXPECT_TRUE(physics.raycast({0, 5, 0}, {0, -1, 0}, 10.f, kAllLayers, TriggerQuery::Ignore));
}

TEST_F(Contacts, SwitchingTriggerFlagTurnsCollisionIntoTriggerContact) {
  SceneObject& floor = object("Floor", {0, -0.5f, 0});
  box(floor, {10, 1, 10});
  listen(floor);
  // The ball's centre is one radius above the floor's top at y = 0, so it touches from the start
  // and the first hit needs no fall.
  SceneObject& ball = object("Ball", {0, 0.5f, 0}, Body::Dynamic);
  ball.getComponent<RigidBody3D>()->setUseGravity(true);
  auto& shape = sphere(ball, 0.5f);
  steps(5);
  ASSERT_EQ(journal, (std::vector<std::string>{"Floor.hit:Ball"}));
  shape.setTrigger(true);
  steps(1);
  // The step after the switch ends the old contact before it begins the new one, so a listener
  // never holds both kinds for this pair at once.
  EXPECT_EQ(journal, (std::vector<std::string>{"Floor.hit:Ball", "Floor.unhit:Ball", "Floor.enter:Ball"}));
  // The floor's underside is at -1, so the ball is clear of it once its centre is below -1.5.
  // Below -2 the trigger end must have been written.
  steps(40);
  EXPECT_LT(ball.transform().position().y, -2.f) << "a trigger falls through the floor";
  EXPECT_EQ(journal.back(), "Floor.exit:Ball");
}

TEST_F(Contacts, BodyWithSolidAndTriggerPartsReportsEachPartsKind) {
  // A sensor sphere on a child of a moving body reaches the post well before the body's box.
  SceneObject& post = object("Post", {6, 0, 0});
  box(post);
  SceneObject& enemy = object("Enemy", {0, 0, 0}, Body::Dynamic);
  box(enemy, Vec3(1.f));
  // The sensor is a child without a body of its own, so its sphere moves with the enemy, and the
  // enemy's listener hears for both shapes.
  SceneObject& sensor = object("Sensor", {0, 0, 0}, Body::Static, &enemy);
  sphere(sensor, 2.f, true);
  listen(enemy);
  enemy.getComponent<RigidBody3D>()->setVelocity({2, 0, 0});

  // The post's face is at x = 5.5: the sensor reaches it from x = 3.5, the box from x = 5.
  steps(100);  // to x = 4
  EXPECT_EQ(journal, (std::vector<std::string>{"Enemy.enter:Post"}));
  steps(40);
  // A fatal check, because the next line reads the second entry.
  ASSERT_GE(journal.size(), 2u);
  EXPECT_EQ(journal[1], "Enemy.hit:Post");
  // The hit is a second, separate contact with the same post; it must neither end nor restart the
  // one held by the sensor.
  EXPECT_EQ(count("Enemy.enter:Post"), 1u) << "the sensor stays in contact";
  EXPECT_LT(enemy.transform().position().x, 5.01f) << "the box is stopped by the post";
}

TEST_F(Contacts, SceneLoadGivesFreshWorldKeepingBodiesAndContactsOfKeptObjects) {
  SceneObject& floor = object("Floor", {0, -3, 0});
  box(floor, {10, 1, 10});
  SceneObject& zone = object("Zone", {0, 0, 0});
  box(zone, Vec3(4.f), true);
  listen(zone);
  zone.keepAcrossLoads();
  SceneObject& ball = object("Ball", {0, 0, 0}, Body::Dynamic);
  sphere(ball);
  // Both sides of the contact are kept, the zone and the ball, while the floor is left to go with
  // its scene.
  ball.keepAcrossLoads();
  ball.getComponent<RigidBody3D>()->setVelocity({0.5f, 0, 0});
  steps(2);
  ASSERT_EQ(journal, (std::vector<std::string>{"Zone.enter:Ball"}));

  app.scenes().registerScene("Next", [](Scene&) {});
  app.scenes().loadNow("Next");
  // Read after the load, so the distance covers exactly ten steps: 10 * 0.02 * 0.5 = 0.1.
  const float x = ball.transform().position().x;
  steps(10);
  EXPECT_NEAR(ball.transform().position().x, x + 0.1f, 1e-4f) << "the kept body carries on at its speed";
  // The ray starts at y = -1.5, above where the floor's top was at -2.5, and would have hit it in
  // the old world.
  EXPECT_FALSE(physics.raycast({0, -1.5f, 0}, {0, -1, 0})) << "the old scene's floor left with it";
  // The pair still overlaps in the fresh world, so without the carried-over contact state the zone
  // would hear the ball enter a second time.
  EXPECT_EQ(journal, (std::vector<std::string>{"Zone.enter:Ball"})) << "the kept contact does not begin again";
  // A newcomer checks the opposite: the kept zone still reports contacts that really are new.
  SceneObject& fresh = object("Fresh", {0, 0, 0}, Body::Kinematic);
  sphere(fresh);
  steps(1);
  EXPECT_EQ(journal.back(), "Zone.enter:Fresh");
}

}  // namespace
}  // namespace physics3d_test
