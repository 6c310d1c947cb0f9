// Ray casts, sphere overlaps and explosion impulses.

#include "engine/physics3d/physics_world3d.h"
#include "tests/engine/physics3d/physics3d_fixture.h"

namespace physics3d_test {
namespace {

using Queries = Physics3DFixture;

TEST_F(Queries, RaycastHitsNearerBoxWithinDistanceOnUnignoredLayers) {
  SceneObject& nearBox = object("Near", {0, 0, 5});
  box(nearBox);
  SceneObject& farBox = object("Far", {0, 0, 10});
  box(farBox);

  // The box is 1 deep around z = 5, so its near face is at 4.5. The distance is measured in world
  // units, not in multiples of the direction's length 2, which would give 2.25.
  auto hit = physics.raycast({0, 0, 0}, {0, 0, 2});  // the direction's length does not matter
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &nearBox);
  EXPECT_EQ(hit->collider, nearBox.getComponent<BoxCollider3D>());
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1.f, 1e-3f);

  // 4.4 falls just short of the face at 4.5.
  EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, 4.4f)) << "the box begins beyond the distance";
  EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, -1})) << "nothing behind the origin";
  EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 0})) << "no direction, no hit";

  // The layer changes after the box has already been hit, so the next ray must see the new layer
  // without a step in between.
  nearBox.setLayer(kIgnoreRaycastLayer);
  hit = physics.raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &farBox) << "the default mask skips the ignored layer";
  // A mask has one bit per layer; shifting 1 by the layer's index selects that layer alone, so the
  // far box on its own layer is out of the question here.
  hit = physics.raycast({0, 0, 0}, {0, 0, 1}, 100.f, LayerMask{1} << kIgnoreRaycastLayer);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &nearBox) << "an explicit mask may ask for it";
}

TEST_F(Queries, RaycastNamesThePartOfABodyAndItsOwnerAndSeesTriggersUnlessTold) {
  // A kinematic body with two parts on children, and a trigger in front of it.
  SceneObject& tower = object("Tower", {0, 0, 10}, Body::Kinematic);
  // Base and Top get no body of their own, so their boxes belong to the kinematic body on Tower.
  SceneObject& base = object("Base", {0, -2, 10}, Body::Static, &tower);
  box(base);
  SceneObject& top = object("Top", {0, 2, 10}, Body::Static, &tower);
  auto& topBox = box(top);
  // On the ray at y = 2 the zone's face is at z = 4.5 and Top's at 9.5, so the zone wins unless
  // triggers are ignored.
  SceneObject& zone = object("Zone", {0, 2, 5});
  box(zone, Vec3(1.f), true);

  auto hit = physics.raycast({0, 2, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &zone) << "triggers are hit by default";
  hit = physics.raycast({0, 2, 0}, {0, 0, 1}, 100.f, kDefaultRaycastLayers, TriggerQuery::Ignore);
  ASSERT_TRUE(hit);
  // The collider tells which part was struck, while the object below is the one that carries the
  // body. Code that looks for components on the hit object finds those of Tower, not of Top.
  EXPECT_EQ(hit->collider, &topBox);
  EXPECT_EQ(hit->object, &tower) << "the owner of a body's part is the body's object";
  EXPECT_EQ(hit->rigidBody, tower.getComponent<RigidBody3D>());
}

TEST_F(Queries, TransformsMovedByCodeAndScaleReachTheWorld) {
  SceneObject& wall = object("Wall", {0, 0, 5});
  box(wall);
  wall.transform().setLocalScale({1, 1, 4});  // 4 deep: the near face at z = 3
  // There is no step between the changes and the ray, so the query itself has to bring pending
  // transform changes into the world first.
  EXPECT_NEAR(physics.raycast({0, 0, 0}, {0, 0, 1})->distance, 3.f, 1e-3f);
  wall.transform().setPosition({0, 0, 9});
  // The scale stays in force after the move: 9 - 4 / 2 = 7.
  EXPECT_NEAR(physics.raycast({0, 0, 0}, {0, 0, 1})->distance, 7.f, 1e-3f);

  SceneObject& ball = object("Ball", {0, 10, 0}, Body::Dynamic);
  sphere(ball);
  ball.getComponent<RigidBody3D>()->setVelocity({0, -1, 0});
  // One step first, so the body has already been simulated and the new position has to override
  // what the world holds.
  steps(1);
  ball.transform().setPosition({3, 0, 0});  // a teleport keeps the velocity
  steps(10);
  EXPECT_NEAR(ball.transform().position().x, 3.f, 1e-4f);
  // The fall starts again from the teleport's y = 0: ten steps of 0.02 at speed -1 end at -0.2.
  EXPECT_NEAR(ball.transform().position().y, -0.2f, 1e-3f);
  EXPECT_NEAR(ball.getComponent<RigidBody3D>()->velocity().y, -1.f, 1e-4f);
}

TEST_F(Queries, OverlapSphereFindsEveryTouchingColliderInEntryOrder) {
  SceneObject& wall = object("Wall", {2, 0, 0});
  auto& wallBox = box(wall, {1, 4, 4});  // near face at x = 1.5
  SceneObject& mover = object("Mover", {-2.5f, 0, 0}, Body::Dynamic);
  auto& moverBall = sphere(mover, 1.f);  // reaches x = -1.5
  SceneObject& hidden = object("Hidden", {0, 1, 0});
  hidden.setLayer(kIgnoreRaycastLayer);
  auto& hiddenZone = box(hidden, Vec3(0.5f), true);
  SceneObject& far = object("Far", {5, 0, 0});
  box(far);

  // The order is that in which the colliders were added, not their distance. The hidden zone is
  // found although its layer is ignored by default ray casts, and although it is a trigger. Far
  // begins at x = 4.5, outside the radius of 2.
  EXPECT_EQ(physics.overlapSphere({0, 0, 0}, 2.f), (std::vector<Collider3D*>{&wallBox, &moverBall, &hiddenZone}));
  EXPECT_EQ(physics.overlapSphere({0, 0, 0}, 1.f), (std::vector<Collider3D*>{&hiddenZone})) << "the trigger reaches down to y = 0.75";
  EXPECT_TRUE(physics.overlapSphere({0, -3, 0}, 0.5f).empty());
  // A negative radius is accepted and finds nothing.
  EXPECT_TRUE(physics.overlapSphere({0, 0, 0}, -1.f).empty());
}

TEST_F(Queries, ExplosionFlingsBodiesUpAndAwayFallingOffToNothingAtTheRadius) {
  auto body = [&](const char* name, const Vec3& at, Body kind = Body::Dynamic) -> RigidBody3D& {
    SceneObject& o = object(name, at, kind);
    box(o);
    return *o.getComponent<RigidBody3D>();
  };
  // The bodies are unit boxes, so the near faces lie at 1.5 for Close, 3.5 for Farther, 4.7 for
  // Edge and 5.5 for Outside, against a radius of 5.
  RigidBody3D& close = body("Close", {2, 0, 0});
  RigidBody3D& farther = body("Farther", {4, 0, 0});
  RigidBody3D& edge = body("Edge", {5.2f, 0, 0});  // its centre beyond the radius, its near face inside
  RigidBody3D& outside = body("Outside", {6, 0, 0});
  RigidBody3D& pinned = body("Pinned", {0, 0, 2}, Body::Kinematic);
  // The velocities are read below without a step, so the impulse has to change them at once.
  for (RigidBody3D* rb : {&close, &farther, &edge, &outside, &pinned}) rb->addExplosionForce(10.f, {0, 0, 0}, 5.f, 1.f);

  EXPECT_GT(close.velocity().x, 0.f);
  EXPECT_GT(close.velocity().y, 0.f) << "the lowered centre lifts the body";
  EXPECT_NEAR(close.velocity().z, 0.f, 1e-6f);
  // Power 10 on mass 1 at 1.5 of 5 units from the near face: 7 units per second.
  EXPECT_NEAR(glm::length(close.velocity()), 7.f, 1e-3f);
  // The same falloff gives Farther about 10 x (1 - 3.5 / 5) = 3 and Edge about 10 x (1 - 4.7 / 5)
  // = 0.6. Measured to the centre, Edge at 5.2 would get nothing.
  EXPECT_GT(glm::length(close.velocity()), glm::length(farther.velocity()));
  EXPECT_GT(glm::length(edge.velocity()), 0.f);
  EXPECT_EQ(outside.velocity(), Vec3(0.f));
  EXPECT_EQ(pinned.velocity(), Vec3(0.f)) << "kinematic bodies ignore explosions";

  // Ten steps are 0.2 seconds; at 7 units per second Close covers about 1.4 units, enough for both
  // bounds below.
  steps(10);
  EXPECT_GT(close.transform().position().x, 2.5f);
  EXPECT_GT(close.transform().position().y, 0.1f);
}

TEST_F(Queries, BodyLetGoJustBeforeTheExplosionIsFlung) {
  SceneObject& enemy = object("Enemy", {1, 0, 0}, Body::Kinematic);
  sphere(enemy);
  // This step runs while the body is kinematic, so the world knows it as one that explosions do
  // not move.
  steps(1);
  auto* rb = enemy.getComponent<RigidBody3D>();
  // No step follows the switch, so the explosion itself must already see a dynamic body.
  rb->setKinematic(false);
  physics.addExplosionForce(*rb, 5.f, {0, 0, 0}, 3.f, 0.f);
  // The ball's near side is 0.5 from the centre of the blast: 5 x (1 - 0.5 / 3) is about 4.17.
  // With no upward shift the whole speed lies along x.
  EXPECT_NEAR(rb->velocity().x, 5.f * (1.f - 0.5f / 3.f), 1e-3f);
}

// A body's trigger part on a child follows the body as it moves and turns without the body
// being built again; moving the part on the body or changing its shape still reaches the world.
TEST_F(Queries, TriggerPartOnAChildFollowsItsBodyAndItsOwnChanges) {
  for (Body kind : {Body::Dynamic, Body::Kinematic}) {
    SCOPED_TRACE(kind == Body::Dynamic ? "dynamic" : "kinematic");
    SceneObject& enemy = object("Enemy", {0, 0, 0}, kind);
    auto& hull = box(enemy);
    SceneObject& sense = object("Sense", {0, 0, 0}, Body::Static, &enemy);
    auto& field = sphere(sense, 0.5f, true);
    auto* rb = enemy.getComponent<RigidBody3D>();
    if (kind == Body::Dynamic) {
      rb->setVelocity({1, 0, 0});
      rb->setAngularVelocity({0, 2, 0});
    }
    auto move = [&] {
      if (kind == Body::Kinematic) {
        // The kinematic body is moved by hand at the dynamic one's pace: 1 unit per second x 0.02
        // = 0.02, and 2 radians per second x 0.02 = 0.04. Both kinds then share the checks below.
        enemy.transform().setPosition(enemy.transform().position() + Vec3(0.02f, 0, 0));
        enemy.transform().setRotation(enemy.transform().rotation() * glm::angleAxis(0.04f, Vec3(0, 1, 0)));
      }
      app.step(kStep);
    };
    move();
    // Taken after the first move, because the first step has to build the body and would otherwise
    // be counted.
    const uint64_t built = physics.world().bodyBuildCount();
    for (int i = 0; i < 20; ++i) move();
    EXPECT_EQ(physics.world().bodyBuildCount(), built) << "moving and turning build nothing again";
    const Vec3 at = enemy.transform().position();
    // 21 moves of 0.02 make about 0.42, which proves that the body did move while the count stood
    // still.
    EXPECT_GT(at.x, 0.3f);

    using Found = std::vector<Collider3D*>;
    // The body turns about the y axis alone, so a part straight above it stays straight above it
    // in the world, whatever the angle.
    sense.transform().setLocalPosition({0, 3, 0});
    EXPECT_EQ(physics.overlapSphere(at + Vec3(0, 3, 0), 0.1f), Found{&field}) << "the part moved on its body";
    EXPECT_EQ(physics.overlapSphere(at, 0.1f), Found{&hull});
    EXPECT_EQ(physics.world().bodyBuildCount(), built);

    field.setRadius(2.f);
    // Centre 3 up plus radius 2 reaches 5 up, so a probe at 4.8 touches it; the old radius ended
    // at 3.5.
    EXPECT_EQ(physics.overlapSphere(at + Vec3(0, 4.8f, 0), 0.1f), Found{&field}) << "the part's new radius";
    hull.setSize(Vec3(4.f));
    // The box now reaches at least 2 to the side however it is turned. The field's centre is about
    // 3.5 from the probe, so its radius of 2 does not reach there.
    EXPECT_EQ(physics.overlapSphere(at + Vec3(1.8f, 0, 0), 0.1f), Found{&hull}) << "the body's new box";
    // One build for the radius and one for the size; moving the part cost none.
    EXPECT_EQ(physics.world().bodyBuildCount(), built + 2);
    // Both kinds run in the same world, so this enemy must be gone before the next one is built at
    // the origin, or the queries would find its colliders too.
    enemy.destroy();
    app.step(kStep);
  }
}

TEST_F(Queries, AColliderBelongsToTheBodyOfItsNearestAncestorAsTheTreeChanges) {
  SceneObject& outer = object("Outer", {0, 0, 0}, Body::Kinematic);
  SceneObject& inner = object("Inner", {0, 0, 0}, Body::Kinematic, &outer);
  SceneObject& part = object("Part", {5, 0, 0});
  auto& c = box(part);
  part.setParent(&inner);  // after it entered the world, before it was built
  app.step(kStep);
  auto* innerBody = inner.getComponent<RigidBody3D>();
  EXPECT_EQ(c.attachedRigidBody(), innerBody);
  // A disabled body is passed over in the search for an owner, though its object is still the
  // nearest ancestor.
  innerBody->setEnabled(false);  // the body leaves: the part goes to the next one up
  app.step(kStep);
  EXPECT_EQ(c.attachedRigidBody(), outer.getComponent<RigidBody3D>());
  innerBody->setEnabled(true);
  app.step(kStep);
  EXPECT_EQ(c.attachedRigidBody(), innerBody);
  // The collider is listed exactly once, so its changes of owner have left no second copy in the
  // world.
  EXPECT_EQ(physics.overlapSphere({5, 0, 0}, 0.1f), std::vector<Collider3D*>{&c});
}

TEST_F(Queries, PartsOfASteppedBodyFollowARescaleAboveItAndAReparentingAway) {
  // The world keeps, for each part, where it stands on its body and the scale it was built for;
  // changes made by code after the body has been stepped (and written back) still reach it.
  SceneObject& base = object("Base", {0, 0, 0});
  // The parent has no body; it is there to be scaled from above the ship later.
  SceneObject& ship = object("Ship", {0, 0, 0}, Body::Dynamic, &base);
  auto& hull = box(ship);
  SceneObject& sense = object("Sense", {0, 0, 0}, Body::Static, &ship);
  auto& field = sphere(sense, 0.5f, true);
  SceneObject& other = object("Other", {20, 0, 0}, Body::Kinematic);
  auto& wall = box(other);
  ship.getComponent<RigidBody3D>()->setVelocity({1, 0, 0});
  steps(10);
  using Found = std::vector<Collider3D*>;

  base.transform().setLocalScale(Vec3(4.f));  // above the body: both parts grow fourfold
  const Vec3 at = ship.transform().position();
  // Ten steps at speed 1 put the ship 0.2 from Base, and the fourfold scale stretches that offset
  // as well, to about 0.8.
  EXPECT_GT(at.x, 0.5f);
  // The box's half side and the sphere's radius are now both 0.5 x 4 = 2, so a probe at 1.8
  // touches both and one at 2.2 touches neither.
  EXPECT_EQ(physics.overlapSphere(at + Vec3(0, 0, 1.8f), 0.05f), (Found{&hull, &field}));
  EXPECT_EQ(physics.overlapSphere(at + Vec3(0, 0, 2.2f), 0.05f), Found{});
  steps(5);

  sense.transform().setLocalPosition({0, 1, 0});  // 4 up in the world
  const Vec3 now = ship.transform().position();
  // The sphere spans 2 to 6 above the ship, while the hull ends at 2.
  EXPECT_EQ(physics.overlapSphere(now + Vec3(0, 5.8f, 0), 0.05f), Found{&field});
  steps(5);

  sense.setParent(&other, false);  // to another body, at (0, 1, 0) on it and unscaled
  // Away from the scaled Base the radius is 0.5 again, so the sphere spans y = 0.5 to 1.5.
  EXPECT_EQ(physics.overlapSphere({20, 1.4f, 0}, 0.05f), Found{&field});
  EXPECT_EQ(field.attachedRigidBody(), other.getComponent<RigidBody3D>());
  // The field comes first because it was added before the wall; changing its body has not moved it
  // to the end of the order.
  EXPECT_EQ(physics.overlapSphere({20, 0.5f, 0}, 0.1f), (Found{&field, &wall}));
  // The ship's own box keeps the fourfold scale and still reaches 2 up after losing its part.
  EXPECT_EQ(physics.overlapSphere(ship.transform().position() + Vec3(0, 1.9f, 0), 0.05f), Found{&hull});
  const Vec3 before = ship.transform().position();
  steps(5);
  EXPECT_GT(ship.transform().position().x, before.x) << "the body keeps its speed without its part";
}

}  // namespace
}  // namespace physics3d_test
