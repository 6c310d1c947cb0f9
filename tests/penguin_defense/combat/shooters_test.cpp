/*
 * Checks how the shooters time their shots and how stored keys choose the fire point and the
 * projectile. Each shooter gets two fire points and two projectiles that can be told apart, so a
 * recorded shot's position and name reveal which entries were used. The tests write the keys,
 * build a shooter, record the shots that appear over a stretch of time, and in places change the
 * keys midway to see whether a running shooter notices.
 */
#include "penguin_defense/combat/auxiliary_shooter.h"
#include "penguin_defense/combat/principal_shooter.h"
#include "tests/penguin_defense/combat/combat_fixture.h"

using namespace engine;

namespace {

struct ShooterTest : combat_test::Battle {
  std::vector<Ref<SceneObject>> firePoints(SceneObject& owner) {
    auto& a = makeObject("Fire0", &owner);
    auto& b = makeObject("Fire1", &owner);
    // The x of a shot gives away its fire point: -1 is index 0 and 1 is index 1.
    a.transform().setPosition({-1, 0, 0});
    b.transform().setPosition({1, 0, 0});
    return {Ref<SceneObject>(a), Ref<SceneObject>(b)};
  }
  template <class T>
  T& make(const char* name) {
    auto& o = makeObject(name);
    // Activated only after both lists are filled, so the shooter does not start with nothing to
    // fire.
    o.setActive(false);
    auto& s = o.addComponent<T>();
    s.FirePoint = firePoints(o);
    s.Prefabs = {ref("shot/a"), ref("shot/b")};
    o.setActive(true);
    return s;
  }
  // Shots that appear over `seconds`, with the time and the x of their fire point.
  struct Shot {
    double t;
    float x;
    std::string name;
  };
  std::vector<Shot> record(double seconds) {
    std::vector<Shot> out;
    // Shots already present are skipped. The count doubles as an index into the tagged list, which
    // works while new shots are appended and none disappear during the recording.
    size_t seen = countTagged("shot");
    const double end = app.time().timePrecise() + seconds;
    while (app.time().timePrecise() < end) {
      app.step(kDt);
      auto shots = tagged("shot");
      for (; seen < shots.size(); ++seen) out.push_back({app.time().timePrecise(), shots[seen]->transform().position().x, shots[seen]->name()});
    }
    return out;
  }
};

TEST_F(ShooterTest, CadencesOfThePrincipalAndTheAuxiliaryShooters) {
  struct Case {
    bool principal;
    bool stored;
    double gap;
  };
  // Storing 0.05 shortens the principal's gap by 0.1 and the auxiliary's by 0.25.
  for (const Case& c : {Case{true, false, 0.25}, Case{true, true, 0.15}, Case{false, false, 0.6}, Case{false, true, 0.35}}) {
    SCOPED_TRACE(::testing::Message() << (c.principal ? "principalshoot" : "shoot2") << (c.stored ? " with 0.05 stored" : " with no key"));
    // Clears the key left by the previous case, so that "no key" holds; the new value is written
    // before the shooter exists.
    store->deleteAll();
    if (c.stored) store->setFloat("speedshoot", 0.05f);
    Component& s = c.principal ? static_cast<Component&>(make<principalshoot>("Shooter")) : make<shoot2>("Shooter");
    const auto shots = record(2.0);
    ASSERT_GE(shots.size(), 3u);
    for (size_t i = 1; i < shots.size(); ++i) EXPECT_NEAR(shots[i].t - shots[i - 1].t, c.gap, kDt + 1e-6);
    // A leftover shooter would mix its shots into the next case and spoil the measured gaps.
    s.object().destroy();
    for (auto* o : tagged("shot")) o->destroy();
    frames(1);
  }
  EXPECT_GT(played("click"), 0u) << "the principal shooter clicks with every shot";
}

TEST_F(ShooterTest, PrincipalFollowsTheStoredFirePointFromFrameToFrame) {
  store->setInt("prefabsIndex", 1);
  auto& s = make<principalshoot>("Principal");
  s.prefabsIndex = 1;
  auto shots = record(0.5);
  ASSERT_FALSE(shots.empty());
  EXPECT_FLOAT_EQ(shots.front().x, 1.f) << "the second fire point while the tutorial runs";
  // Forgets the clicks of the first recording, so the count below matches the second one alone.
  sounds->clear();
  store->setInt("prefabsIndex", 0);
  shots = record(0.5);
  ASSERT_FALSE(shots.empty());
  for (const Shot& shot : shots) EXPECT_FLOAT_EQ(shot.x, -1.f);
  EXPECT_EQ(played("click"), shots.size());
  for (const Shot& shot : shots) EXPECT_EQ(shot.name, "ShotA") << "bulletsindexP is never written: projectile 0";
}

TEST_F(ShooterTest, AuxiliaryShooterReadsItsProjectileOnceAfterItsFirstShot) {
  store->setInt("bulletsindex", 1);
  make<shoot3>("Aux");
  auto shots = record(1.3);
  ASSERT_GE(shots.size(), 3u);
  EXPECT_EQ(shots[0].name, "ShotA") << "the first shot comes before the key is read";
  EXPECT_EQ(shots[1].name, "ShotB");
  for (const Shot& shot : shots) EXPECT_FLOAT_EQ(shot.x, -1.f) << "always the first fire point";
  store->setInt("bulletsindex", 0);  // the shop advancing the key does not reach a running shooter
  shots = record(1.3);
  ASSERT_FALSE(shots.empty());
  for (const Shot& shot : shots) EXPECT_EQ(shot.name, "ShotB");
}

TEST_F(ShooterTest, StoredIndicesPastTheListsUseTheLastEntryAndAClearedListEndsTheChain) {
  // Both lists have two entries, so 5 and 9 both end up at index 1: x = 1 and ShotB.
  store->setInt("prefabsIndex", 5);
  store->setInt("bulletsindexP", 9);
  auto& s = make<principalshoot>("Principal");
  frames(1);
  auto shots = record(0.6);
  ASSERT_FALSE(shots.empty());
  EXPECT_FLOAT_EQ(shots.back().x, 1.f);
  EXPECT_EQ(shots.back().name, "ShotB");
  s.FirePoint.clear();
  // Gives the call that was still pending time to run, find no fire point and schedule nothing
  // more.
  record(0.5);
  EXPECT_FALSE(s.isInvoking("shoot") || s.isInvoking("pauseshoot")) << "no fire point, no further shots";
}

}  // namespace
