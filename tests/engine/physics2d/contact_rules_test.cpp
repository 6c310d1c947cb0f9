// Which pairs of bodies report contacts, of what kind, and to whom.

#include <algorithm>

#include "tests/engine/physics2d/world_fixture.h"

namespace physics2d_test {
namespace {

// One row of the table. The trigger flags are not part of it, because in 2D they change the kind
// of contact but not whether the pair reports.
struct PairRule {
  Kind a, b;
  bool reports;  // at least one dynamic body
};

const char* name(Kind k) {
  switch (k) {
    case Kind::Dynamic: return "dynamic";
    case Kind::Kinematic: return "kinematic";
    case Kind::Static: return "static";
    case Kind::None: return "no body";
  }
  return "?";
}

using ContactRules = World;

TEST_F(ContactRules, EachPairOfBodyKindsAndTriggerFlags) {
  // Four kinds give ten unordered pairs, and four flag combinations make 40 cases. As a pair is
  // listed in one order only, the flags need both mixed combinations to put the trigger on either
  // side.
  const PairRule rules[] = {
      {Kind::Dynamic, Kind::Dynamic, true},     {Kind::Dynamic, Kind::Kinematic, true}, {Kind::Dynamic, Kind::Static, true},
      {Kind::Dynamic, Kind::None, true},        {Kind::Kinematic, Kind::Kinematic, false}, {Kind::Kinematic, Kind::Static, false},
      {Kind::Kinematic, Kind::None, false},     {Kind::Static, Kind::Static, false},    {Kind::Static, Kind::None, false},
      {Kind::None, Kind::None, false},
  };
  const bool flags[][2] = {{false, false}, {true, false}, {false, true}, {true, true}};
  physics.setGravity(Vec2(0.f));
  float x = 0.f;
  for (const PairRule& rule : rules)
    for (const auto& flag : flags) {
      const std::string what = std::string(name(rule.a)) + (flag[0] ? " trigger" : " solid") + " with " + name(rule.b) + (flag[1] ? " trigger" : " solid");
      // Each pair overlaps in a place of its own, far from the others.
      x += 10.f;
      journal.clear();
      SceneObject& a = body("A", rule.a, Vec2(x, 0.f), flag[0]);
      // Unit boxes 0.5 apart overlap by half from the start, so a single step is enough for the
      // contact to begin.
      SceneObject& b = body("B", rule.b, Vec2(x + 0.5f, 0.f), flag[1]);
      steps(1);
      std::vector<std::string> expected;
      if (rule.reports) {
        // One trigger flag is enough to turn the contact into a trigger contact for both sides.
        const bool trigger = flag[0] || flag[1];
        expected = {trigger ? "A trigger+ B" : "A collision+ B", trigger ? "B trigger+ A" : "B collision+ A"};
      }
      // Delivery order between the sides is not part of the rule. The expected list is already
      // sorted, as A comes before B.
      std::sort(journal.begin(), journal.end());
      EXPECT_EQ(journal, expected) << what;
      app.destroy(a);
      app.destroy(b);
      // Ends caused by the destruction may still be written in this step; the clear at the top of
      // the next round drops them.
      steps(1);
    }
}

TEST_F(ContactRules, ColliderOnAChildReportsToItsObjectAndToTheBodysObject) {
  physics.setGravity(Vec2(0.f));
  // The carrier's own box reaches only to 0.1, so any contact with the target at x = 2 comes
  // through the child's box.
  SceneObject& carrier = body("Carrier", Kind::Dynamic, Vec2(0.f), false, Vec2(0.2f));
  SceneObject& part = app.createObject("Part", &carrier);
  part.transform().setLocalPosition(Vec3(2.f, 0.f, 0.f));
  part.addComponent<BoxCollider2D>().setTrigger(true);
  part.addComponent<ContactLog>(&journal);
  body("Target", Kind::None, Vec2(2.f, 0.f));
  steps(1);
  EXPECT_EQ(physics.bodyCount(), 2) << "the child's collider is a shape of the carrier's body";
  EXPECT_EQ(collider(part).attachedRigidBody(), &rb(carrier));
  std::sort(journal.begin(), journal.end());
  // The target names the object that holds the collider, not the one that holds the body, and gets
  // one entry although two objects hear on the other side.
  EXPECT_EQ(journal, (std::vector<std::string>{"Carrier trigger+ Target", "Part trigger+ Target", "Target trigger+ Part"}));
}

TEST_F(ContactRules, OnlyActiveAndEnabledComponentsHear) {
  physics.setGravity(Vec2(0.f));
  SceneObject& a = body("A", Kind::Dynamic, Vec2(0.f), true);
  body("B", Kind::Static, Vec2(0.5f, 0.f));
  // Only A's listener is switched off. Its collider stays active, so B must still hear the
  // contact.
  log(a).setEnabled(false);
  steps(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"B trigger+ A"}));
}

TEST_F(ContactRules, AHandlerThatThrowsIsLoggedAndTheOthersStillHear) {
  physics.setGravity(Vec2(0.f));
  LogCapture capture(app.log());
  SceneObject& a = body("A", Kind::Dynamic, Vec2(0.f), true);
  body("B", Kind::Static, Vec2(0.5f, 0.f));
  // The handler throws from inside A's callback. The step must neither pass the exception on nor
  // lose B's entry, and the log must name the callback that failed.
  log(a).onEnter = [](ContactLog&, Collider2D&) { throw std::runtime_error("handler failed"); };
  steps(1);
  EXPECT_EQ(count("B trigger+ A"), 1u);
  ASSERT_FALSE(capture.errors().empty());
  EXPECT_NE(capture.errors().front().find("onTriggerEnter2D"), std::string::npos) << capture.errors().front();
}

}  // namespace
}  // namespace physics2d_test
