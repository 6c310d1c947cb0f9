// Bodies in motion: rebounds, kinematic triggers, run-time switches, handlers that change the
// world, deactivation, and transforms moved by code.

#include <cmath>

#include "tests/engine/physics2d/world_fixture.h"

namespace physics2d_test {
namespace {

using Bodies = World;

// The three static boxes set the limits the loop checks: the side walls' inner faces are at x = -5
// and 5 and the floor's top is at y = -4.5. With a radius of 0.5 the ball's centre can thus reach
// 4.5 sideways and -4 downwards. The bounds 4.55 and -4.05 leave 0.05 for the slight overlap a
// solver allows.
TEST_F(Bodies, BallReboundsFromTheFloorAndStaysBetweenTheWalls) {
  body("Floor", Kind::None, Vec2(0.f, -5.f), false, Vec2(12.f, 1.f));
  body("Left", Kind::None, Vec2(-5.5f, 0.f), false, Vec2(1.f, 12.f));
  body("Right", Kind::None, Vec2(5.5f, 0.f), false, Vec2(1.f, 12.f));
  SceneObject& ball = this->ball("Ball", Vec2(0.f, 3.f), 0.5f);
  collider(ball).setBounciness(0.8f);
  rb(ball).setVelocity(Vec2(2.f, 0.f));

  bool rose = false;
  for (int i = 0; i < 600; ++i) {
    // One step at a time, so that a single frame beyond a wall is seen; a check after all 600
    // steps could miss it.
    steps(1);
    const Vec2 p = at(ball);
    ASSERT_GT(p.x, -4.55f) << "step " << i;
    ASSERT_LT(p.x, 4.55f) << "step " << i;
    ASSERT_GT(p.y, -4.05f) << "step " << i;
    // The ball starts with no upward speed, and upward motion counts only once the floor contact
    // is in the journal, so this can only be a rebound.
    if (count("Ball collision+ Floor") > 0 && rb(ball).velocity().y > 1.f) rose = true;
  }
  EXPECT_TRUE(rose) << "the ball goes up again after touching the floor";
  EXPECT_GE(count("Floor collision+ Ball"), 1u);
  EXPECT_GE(count("Right collision+ Ball"), 1u);

  // The ball's log stores its begins in order, so front() is the first impact. The reference stays
  // valid because no further step runs to append to the vector.
  const Collision2D& first = log(ball).collisions.front();
  EXPECT_EQ(first.collider->object().name(), "Floor");
  EXPECT_EQ(first.rigidBody, nullptr) << "the floor is static";
  ASSERT_GE(first.contactCount, 1);
  EXPECT_NEAR(first.contacts[0].normal.y, 1.f, 1e-3f) << "the normal pushes the ball up";
  // The sign shows the convention: relative velocity is the other side's minus the receiver's. A
  // still floor seen from a ball falling at -v gives +v.
  EXPECT_GT(first.relativeVelocity.y, 5.f) << "the floor approaches the falling ball from below";
}

TEST_F(Bodies, KinematicTriggerMovingIntoADynamicBodyReportsToBothAndPushesNothing) {
  physics.setGravity(Vec2(0.f));
  SceneObject& target = body("Target", Kind::Dynamic, Vec2(0.f));
  SceneObject& mover = body("Mover", Kind::Kinematic, Vec2(-3.f, 0.f), true);
  // At 5 units/s a step covers 0.1. The unit boxes touch from x = -1 (step 20) to x = 1 (step 40),
  // so 25 steps stop inside the overlap, at -3 + 2.5 = -0.5, and 35 more end well past it, at x =
  // 3.
  rb(mover).setVelocity(Vec2(5.f, 0.f));
  steps(25);
  EXPECT_EQ(count("Mover trigger+ Target"), 1u);
  EXPECT_EQ(count("Target trigger+ Mover"), 1u);
  EXPECT_NEAR(at(mover).x, -0.5f, 1e-4f) << "kinematic bodies move by their velocity";
  steps(35);
  EXPECT_EQ(count("Mover trigger- Target"), 1u);
  EXPECT_EQ(count("Target trigger- Mover"), 1u);
  // Exact equality is meant: without gravity, any push from the mover would show here.
  EXPECT_EQ(at(target), Vec2(0.f));
  // One begin and one end for both sides makes four, so nothing was repeated while the boxes
  // overlapped.
  EXPECT_EQ(journal.size(), 4u);
}

TEST_F(Bodies, BodyMadeKinematicAndTriggerStopsCollidingAndReportsOnlyTriggers) {
  SceneObject& floor = body("Floor", Kind::None, Vec2(0.f, -2.f), false, Vec2(10.f, 1.f));
  SceneObject& stone = body("Stone", Kind::Dynamic, Vec2(0.f, 0.f));
  steps(60);
  ASSERT_EQ(count("Stone collision+ Floor"), 1u);
  // The floor's top is at -2 + 0.5 = -1.5 and the stone's half height is 0.5, so it rests at -1.
  ASSERT_NEAR(at(stone).y, -1.f, 0.05f) << "resting on the floor";

  // The flag, the body type and the velocity all change before the next step, which therefore sees
  // only the final state: a kinematic trigger over a static floor, a pair that reports nothing.
  // The old collision still has to end for both sides.
  collider(stone).setTrigger(true);
  rb(stone).setBodyType(BodyType2D::Kinematic);
  rb(stone).setVelocity(Vec2(0.f, -1.f));
  steps(1);
  EXPECT_EQ(count("Stone collision- Floor"), 1u);
  EXPECT_EQ(count("Floor collision- Stone"), 1u);

  // Clearing here limits the counts below to what happens after the switch.
  journal.clear();
  SceneObject& ball = this->ball("Ball", Vec2(0.f, 3.f), 0.25f);
  // Three seconds at -1 unit/s take the stone from about -1 to about -4, while the ball falls,
  // meets it as a trigger and comes to the floor.
  steps(150);
  EXPECT_LT(at(stone).y, -3.f) << "it sank through the floor";
  EXPECT_EQ(count("Ball trigger+ Stone"), 1u);
  EXPECT_EQ(count("Stone trigger+ Ball"), 1u);
  EXPECT_EQ(count("Stone trigger+ Floor"), 0u) << "kinematic and static report nothing";
  EXPECT_EQ(count("Ball collision+ Floor"), 1u) << "the ball still lands on the floor";
  (void)floor;
  (void)ball;
}

TEST_F(Bodies, SwitchingTheTriggerFlagOfALiveColliderEndsTheCollisionAndLetsBodiesThrough) {
  SceneObject& floor = body("Floor", Kind::None, Vec2(0.f, -2.f), false, Vec2(10.f, 1.f));
  SceneObject& box = body("Box", Kind::Dynamic, Vec2(0.f));
  steps(60);
  ASSERT_EQ(count("Box collision+ Floor"), 1u);
  // The flag changes on the static side this time. The box stays where it is, so a single step
  // must both end the collision and begin a trigger contact for the same pair.
  collider(floor).setTrigger(true);
  steps(1);
  EXPECT_EQ(count("Box collision- Floor"), 1u);
  EXPECT_EQ(count("Box trigger+ Floor"), 1u) << "still overlapping, now as a trigger";
  steps(60);
  // The floor's underside is at -2.5, so a box with its centre below -3 has left it completely,
  // which is why the trigger end is expected next.
  EXPECT_LT(at(box).y, -3.f);
  EXPECT_EQ(count("Box trigger- Floor"), 1u);
  // Switching back with nothing overlapping must leave the collider in the world.
  collider(floor).setTrigger(false);
  EXPECT_TRUE(collider(floor).isInWorld());
}

// A contact handler that takes one side out of play: the other contacts of this step that
// involve it are not delivered.
TEST_F(Bodies, HandlersThatRemoveObjectsSuppressTheirLaterContactsInTheSameStep) {
  enum class Action { DestroyBullet, DeactivateBullet, DestroyStone };
  struct Case {
    Action action;
    int bullets, stones;
  };
  // All cases set up two bullet-stone overlaps for the same step: one bullet across two stones, or
  // two bullets in one stone. The first handler removes the shared side, so the second overlap
  // must not be delivered.
  const Case cases[] = {{Action::DestroyBullet, 1, 2}, {Action::DeactivateBullet, 1, 2}, {Action::DestroyStone, 2, 1}};
  physics.setGravity(Vec2(0.f));
  float x = 0.f;
  for (const Case& c : cases) {
    // A new place for this case, 20 units from the last one, keeps its bodies apart from earlier
    // ones.
    x += 20.f;
    journal.clear();
    // Refs rather than plain pointers, because handlers destroy some of these objects; the cleanup
    // loop tests them before use.
    std::vector<Ref<SceneObject>> made;
    int hits = 0;
    for (int i = 0; i < c.stones; ++i) {
      SceneObject& stone = body("Stone", Kind::Dynamic, Vec2(x + 0.6f * static_cast<float>(i), 0.f));
      made.emplace_back(&stone);
      // The case is copied, while hits, made and x are captured by reference. The handlers must
      // therefore not run after the iteration that owns hits and made.
      log(stone).onEnter = [&, c](ContactLog& self, Collider2D& other) {
        // The two stones overlap as well, being 0.6 apart and 1 wide, and report each other; only
        // bullets count.
        if (other.object().name() != "Bullet") return;
        ++hits;
        if (c.action == Action::DestroyBullet) app.destroy(other.object());
        if (c.action == Action::DeactivateBullet) other.object().setActive(false);
        if (c.action == Action::DestroyStone) {
          app.destroy(self.object());
          // Breaking throws out a new body in the middle of the delivery.
          made.emplace_back(&body("Shard", Kind::Dynamic, Vec2(x, 5.f)));
        }
      };
    }
    // A bullet covers x + 0.2 to x + 0.4. The first stone ends at x + 0.5 and the second begins at
    // x + 0.1, so it lies inside both.
    for (int i = 0; i < c.bullets; ++i) made.emplace_back(&body("Bullet", Kind::Kinematic, Vec2(x + 0.3f, 0.f), true, Vec2(0.2f)));
    const int before = physics.bodyCount();
    steps(1);
    EXPECT_EQ(hits, 1) << "case " << static_cast<int>(c.action);
    if (c.action == Action::DestroyStone) {
      // One body less for the stone and one more for the shard leaves the count as it was.
      EXPECT_EQ(physics.bodyCount(), before) << "the stone has gone, the shard it threw is in";
    }
    steps(3);  // no contact reaches what was destroyed
    for (const Ref<SceneObject>& o : made)
      if (o) app.destroy(*o);
    steps(1);
  }
}

TEST_F(Bodies, DeactivatedBodyLeavesTheWorldAndComesBackWhereItsTransformIs) {
  physics.setGravity(Vec2(0.f));
  SceneObject& zone = body("Zone", Kind::None, Vec2(0.f), true, Vec2(4.f));
  SceneObject& ball = this->ball("Ball", Vec2(0.f), 0.25f);
  rb(ball).setVelocity(Vec2(1.f, 0.f));
  steps(2);
  ASSERT_EQ(count("Zone trigger+ Ball"), 1u);
  // The zone has no rigid body, yet its collider counts as a body of its own, so this is 2.
  const int inWorld = physics.bodyCount();

  ball.setActive(false);
  // The body leaves the world inside setActive, before any step; the zone's end entry is checked
  // only after the next step.
  EXPECT_EQ(physics.bodyCount(), inWorld - 1);
  EXPECT_FALSE(rb(ball).isInWorld());
  steps(1);
  EXPECT_EQ(count("Zone trigger- Ball"), 1u) << "the zone learns the ball left";
  EXPECT_EQ(count("Ball trigger- Zone"), 0u) << "an inactive object hears nothing";

  // The zone reaches only to 2, so the ball comes back outside it. Moving the transform while the
  // body is out of the world checks that the body is rebuilt from the transform, not from its old
  // place.
  ball.transform().setPosition(Vec3(10.f, 10.f, 0.f));
  steps(5);
  ball.setActive(true);
  EXPECT_EQ(physics.bodyCount(), inWorld);
  EXPECT_EQ(rb(ball).velocity(), Vec2(1.f, 0.f)) << "velocity kept across deactivation";
  steps(1);
  // One step at the kept velocity: 10 + 1 * 0.02 = 10.02.
  EXPECT_NEAR(at(ball).x, 10.02f, 1e-4f);
  EXPECT_NEAR(at(ball).y, 10.f, 1e-4f);
  (void)zone;
}

TEST_F(Bodies, TransformsMovedByCodeCarryTheirBodies) {
  SceneObject& floor = body("Floor", Kind::None, Vec2(0.f, -2.f), false, Vec2(10.f, 1.f));
  SceneObject& box = body("Box", Kind::Dynamic, Vec2(0.f, 0.f));
  steps(10);
  const float falling = rb(box).velocity().y;
  ASSERT_LT(falling, -1.f);

  // The new place must be taken over before the step moves the body: y then drops from 3 by one
  // step of falling, which stays under 0.1 for speeds below 5.
  box.transform().setPosition(Vec3(3.f, 3.f, 7.f));
  steps(1);
  EXPECT_NEAR(at(box).x, 3.f, 1e-4f);
  EXPECT_LT(at(box).y, 3.f);
  EXPECT_GT(at(box).y, 2.9f);
  EXPECT_LT(rb(box).velocity().y, falling) << "the velocity stays when a body is moved";
  EXPECT_EQ(box.transform().position().z, 7.f) << "the physics keeps the transform's z";

  // A static collider moved and scaled by code: the box lands on its new top face.
  floor.transform().setPosition(Vec3(3.f, -4.f, 0.f));
  floor.transform().setLocalScale(Vec3(1.f, 3.f, 1.f));
  steps(120);
  // Floor centre -4, plus half its tripled height (1.5), plus half the box (0.5), gives -2.
  EXPECT_NEAR(at(box).y, -4.f + 1.5f + 0.5f, 0.05f);

  // Re-parented under a rigid body, a collider becomes one of its shapes; out again, its own body.
  SceneObject& carrier = body("Carrier", Kind::Kinematic, Vec2(-5.f, 5.f));
  SceneObject& loose = app.createObject("Loose");
  loose.addComponent<CircleCollider2D>();
  steps(1);
  // Taken after a step, with the loose circle still counted as its own body, so joining the
  // carrier must lower the count by exactly one.
  const int bodies = physics.bodyCount();
  loose.setParent(&carrier, false);
  steps(1);
  EXPECT_EQ(physics.bodyCount(), bodies - 1);
  EXPECT_EQ(collider(loose).attachedRigidBody(), &rb(carrier));
  loose.setParent(nullptr);
  steps(1);
  EXPECT_EQ(physics.bodyCount(), bodies);
  EXPECT_EQ(collider(loose).attachedRigidBody(), nullptr);
}

TEST_F(Bodies, RotationIsWrittenBackUnlessFrozen) {
  // Two boxes tipped on a corner fall onto a floor; only the free one turns.
  body("Floor", Kind::None, Vec2(0.f, -2.f), false, Vec2(20.f, 1.f));
  SceneObject& free = body("Free", Kind::Dynamic, Vec2(-3.f, 0.f));
  SceneObject& frozen = body("Frozen", Kind::Dynamic, Vec2(3.f, 0.f));
  free.transform().setEulerAngles(Vec3(0.f, 0.f, 30.f));
  frozen.transform().setEulerAngles(Vec3(0.f, 0.f, 30.f));
  rb(frozen).setFreezeRotation(true);
  steps(150);
  // Angles compared on the circle: the transform reads them back in [0, 360).
  auto apart = [](float a, float b) { return std::abs(std::remainder(a - b, 360.f)); };
  // A settled box lies on a face, near 0 or 90 degrees, far from 30. Comparing on the circle also
  // makes 359.9 and 0.1 only 0.2 apart.
  EXPECT_GT(apart(free.transform().eulerAngles().z, 30.f), 10.f);
  EXPECT_LT(apart(frozen.transform().eulerAngles().z, 30.f), 1e-3f);
  // The body's angle may differ from the transform's by whole turns, which the circular comparison
  // ignores.
  EXPECT_LT(apart(rb(free).rotation(), free.transform().eulerAngles().z), 1e-2f);
}

TEST_F(Bodies, ObjectsKeptAcrossLoadsKeepTheirBodiesInTheFreshWorld) {
  physics.setGravity(Vec2(0.f));
  app.scenes().registerScene("Next", [](Scene&) {});
  SceneObject& kept = ball("Kept", Vec2(0.f), 0.5f);
  rb(kept).setVelocity(Vec2(2.f, 0.f));
  kept.keepAcrossLoads();
  body("Gone", Kind::None, Vec2(5.f, 0.f));
  steps(1);
  // Both bodies must be in before the load, or the count of 1 after it would prove nothing.
  ASSERT_EQ(physics.bodyCount(), 2);
  app.scenes().loadNow("Next");
  EXPECT_EQ(physics.bodyCount(), 1);
  EXPECT_TRUE(rb(kept).isInWorld());
  EXPECT_EQ(rb(kept).velocity(), Vec2(2.f, 0.f));
  // Read after the load, so the check covers one step only: 2 * 0.02 = 0.04.
  const float x = at(kept).x;
  steps(1);
  EXPECT_NEAR(at(kept).x, x + 0.04f, 1e-4f);
}

TEST_F(Bodies, BadSettingsAreRefusedWithTheirName) {
  SceneObject& o = ball("Ball", Vec2(0.f), 0.5f);
  // The inner catch checks that the message names the setting, then rethrows so that EXPECT_THROW
  // still sees the exception type.
  EXPECT_THROW(
      {
        try {
          rb(o).setMass(-1.f);
        } catch (const std::invalid_argument& e) {
          EXPECT_NE(std::string(e.what()).find("mass"), std::string::npos) << e.what();
          throw;
        }
      },
      std::invalid_argument);
  EXPECT_THROW(rb(o).setVelocity(Vec2(NAN, 0.f)), std::invalid_argument);
  EXPECT_THROW(need<CircleCollider2D>(o).setRadius(-0.1f), std::invalid_argument);
  EXPECT_THROW(collider(o).setFriction(INFINITY), std::invalid_argument);
  // The refused -1 must not have been stored; the mass is still the 1 it had before.
  EXPECT_EQ(rb(o).mass(), 1.f);
  // A zero size is legal: the shape is kept at the smallest the physics handles.
  EXPECT_NO_THROW(need<CircleCollider2D>(o).setRadius(0.f));
  steps(1);
  EXPECT_TRUE(collider(o).isInWorld());
}

// This test uses a bare Application instead of the fixture, whose constructor would install the
// service. The problem arrives as a logged error naming the install function, so the capture is
// set up before the component is added.
TEST(Physics2DService, ABodyWithoutTheServiceReportsWhatIsMissing) {
  Application app;
  app.log().setConsole(false);
  LogCapture capture(app.log());
  app.createObject("Lonely").addComponent<RigidBody2D>();
  EXPECT_TRUE(capture.containsError("installPhysics2D")) << (capture.errors().empty() ? "" : capture.errors().front());
}

}  // namespace
}  // namespace physics2d_test
