/*
 * Tests the towers' firing rhythm, upgrade purchases, saved keys and extra-move switch in a battle
 * built in code. makeTower assembles a tower with its badge, price label and upgrade button, and
 * activates it once its lists are filled. A test then steps frames, calls the method a button
 * would call, and reads the store, sounds, label and tagged shots. Balance and levels pass through
 * the settings store, so a test writes them first and steps a frame before it checks what the
 * tower displays. Tests that build several towers in a loop remove each one before the next,
 * because the objects are looked up by fixed names.
 */
#include <cmath>

#include "engine/animation/animator.h"
#include "engine/physics3d/rigid_body3d.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "penguin_defense/combat/drag_movers.h"
#include "penguin_defense/combat/towers.h"
#include "tests/penguin_defense/combat/combat_fixture.h"

using namespace engine;

namespace {

struct TowerTest : combat_test::Battle {
  Button* upgrade = nullptr;
  // Builds a tower of type T with two fire points, two projectiles, two models and one price,
  // plus its badge and price label objects.
  template <class T>
  T& makeTower(std::vector<int> prices = {50, 90}) {
    // The badge and price label names come from the tower class itself, so the same helper serves
    // each tower type without their objects being mixed up.
    const TowerNames& n = T::kNames;
    auto& badge = makeObject(n.badge);
    AnimatorController c;
    // The controller declares the two flags the tests read back: allez is expected on when the
    // next level is affordable, retour when it is not.
    c.parameters = {{"allez", ParameterType::Bool}, {"retour", ParameterType::Bool}};
    badge.addComponent<Animator>().setController(c);
    makeObject(n.priceLabel).addComponent<Text>();
    upgrade = &makeObject(std::string("Upgrade ") + n.badge).addComponent<Button>();

    auto& tower = makeObject("Tower");
    // Inactive until the end of this function, so that the tower does not start with empty lists
    // or missing references.
    tower.setActive(false);
    auto& t = tower.addComponent<T>();
    auto& near = makeObject("Fire0", &tower);
    auto& far = makeObject("Fire1", &tower);
    // The different depths let a test tell from a shot's position which fire point it left: z = 1
    // for index 0, z = 5 for index 1.
    near.transform().setPosition({0, 0, 1});
    far.transform().setPosition({0, 0, 5});
    t.FirePoint = {Ref<SceneObject>(near), Ref<SceneObject>(far)};
    // Level 0 fires ShotA and levels 1 and 2 fire ShotB, so a name check shows that an upgrade
    // reached the projectile.
    t.Prefabs = {ref("shot/a"), ref("shot/b"), ref("shot/b")};
    t.towers = {Ref<SceneObject>(makeObject("Model0", &tower)), Ref<SceneObject>(makeObject("Model1", &tower)),
                Ref<SceneObject>(makeObject("Model2", &tower))};
    t.powercost = std::move(prices);
    t.fxx = ref("fx/puff");
    t.efffect = ref("fx/puff");
    t.Upgrade = Ref<Button>(upgrade);
    tower.setActive(true);
    return t;
  }

  // Times (since the first frame) at which shots appeared during the given span.
  std::vector<double> shotTimes(double seconds) {
    std::vector<double> times;
    size_t seen = countTagged("shot");
    const double end = app.time().timePrecise() + seconds;
    while (app.time().timePrecise() < end) {
      app.step(kDt);
      // Adds one time per new shot, so two shots in the same frame give two equal times. This
      // counts by the total of tagged shots and therefore needs earlier shots to stay alive during
      // the span.
      for (size_t now = countTagged("shot"); seen < now; ++seen) times.push_back(app.time().timePrecise());
    }
    return times;
  }
  static std::vector<double> gaps(const std::vector<double>& t) {
    std::vector<double> g;
    for (size_t i = 1; i < t.size(); ++i) g.push_back(t[i] - t[i - 1]);
    return g;
  }
  void removeTower(const TowerNames& n) {
    for (const std::string& name : {std::string(n.badge), std::string(n.priceLabel), "Upgrade " + std::string(n.badge), std::string("Tower")})
      app.find(name)->destroy();
    for (auto* shot : tagged("shot")) shot->destroy();
    // Lets the removals take effect before the next round creates objects with the same names.
    frames(1);
  }
  // Whether model i of the tower object shows (inactive objects are not found by name).
  bool modelShown(int i) {
    SceneObject* tower = app.find("Tower");
    SceneObject* m = tower ? tower->findChild("Model" + std::to_string(i)) : nullptr;
    return m && m->activeSelf();
  }
  Animator& badge(const TowerNames& n) { return *app.find(n.badge)->getComponent<Animator>(); }
  std::string label(const TowerNames& n) {
    SceneObject* o = app.find(n.priceLabel);
    Text* t = o ? o->getComponent<Text>() : nullptr;
    // A missing label gives a text that no expectation matches, so the test fails with a readable
    // message instead of crashing on null.
    return t ? t->text() : "<no label>";
  }
};

TEST_F(TowerTest, FiresAtStartThenOnThePauseAndTheStoredWait) {
  struct Case {
    const char* what;
    bool stored;
    float speedshoot;
    double gap;
  };
  // The gap is a fixed pause of 0.1 plus the wait. A stored 0.05 gives 0.15; a missing, zero or
  // negative value falls back to a wait of 0.15 and gives 0.25.
  for (const Case& c : {Case{"no key: fallback wait", false, 0.f, 0.25}, Case{"zero: fallback wait", true, 0.f, 0.25},
                        Case{"negative: fallback wait", true, -1.f, 0.25}, Case{"0.05 is used as it is", true, 0.05f, 0.15}}) {
    SCOPED_TRACE(c.what);
    store->deleteAll();
    if (c.stored) store->setFloat("speedshoot", c.speedshoot);
    makeTower<PlayerShoot>();
    const double started = app.time().timePrecise() + kDt;
    const auto times = shotTimes(1.0);
    // Stops the test here if too few shots came, since times[0] is read next and an empty list of
    // gaps would pass unnoticed.
    ASSERT_GE(times.size(), 3u);
    EXPECT_NEAR(times[0], started, 1e-6) << "the first shot leaves in the frame the tower starts";
    // Shots appear on frame boundaries, so a gap may be off by up to one frame.
    for (double g : gaps(times)) EXPECT_NEAR(g, c.gap, kDt + 1e-6);
    removeTower(PlayerShoot::kNames);
  }
}

TEST_F(TowerTest, AnOutsideShotStartsASecondChain) {
  auto& t = makeTower<PlayerShoot>();
  frames(1);
  const size_t alone = shotTimes(1.0).size();
  // This call fires and also schedules further shots, next to the chain already running. Its
  // immediate shot is not in the count below, because shotTimes takes its starting total
  // afterwards.
  t.shoot();
  const size_t doubled = shotTimes(1.0).size();
  EXPECT_EQ(doubled, 2 * alone);
}

TEST_F(TowerTest, PurchaseAtBelowAndOneCoinUnderThePrice) {
  struct Case {
    int balance;
    bool buys;
  };
  for (const Case& c : {Case{50, true}, Case{120, true}, Case{49, false}}) {
    SCOPED_TRACE(c.balance);
    // The purchase of the previous round saved its level; clearing the store puts the new tower
    // back at the first price of 50.
    store->deleteAll();
    sounds->clear();
    store->setInt("score", c.balance);
    auto& t = makeTower<PlayerShoot>();
    frames(1);
    EXPECT_EQ(upgrade->interactable(), c.buys);
    EXPECT_EQ(badge(PlayerShoot::kNames).getBool("allez"), c.buys);
    EXPECT_EQ(badge(PlayerShoot::kNames).getBool("retour"), !c.buys);
    EXPECT_EQ(label(PlayerShoot::kNames), "50");
    // Puffs from earlier rounds are not removed with the tower, so the effect is measured against
    // this starting count.
    const size_t puffs = countTagged("fx");
    t.nextweapon();
    if (c.buys) {
      EXPECT_EQ(store->getInt("score"), c.balance - 50);
      EXPECT_EQ(coins->score, c.balance - 50);
      EXPECT_EQ(store->getInt("Powercost"), 1);
      EXPECT_EQ(store->getInt("bulletsindex"), 1);
      EXPECT_EQ(store->getInt("towerindex"), 1);
      EXPECT_EQ(played("speedup"), 1u);
      EXPECT_EQ(countTagged("fx"), puffs + 1);
      // The saved values are checked straight after the call, but the label and the models are
      // checked only once the tower has run another frame.
      frames(1);
      EXPECT_EQ(label(PlayerShoot::kNames), "90");
      EXPECT_FALSE(modelShown(0));
      EXPECT_TRUE(modelShown(1));
    } else {
      EXPECT_EQ(store->getInt("score"), c.balance);
      EXPECT_FALSE(store->hasKey("Powercost"));
      EXPECT_EQ(played("404"), 1u);
      EXPECT_EQ(played("speedup"), 0u);
      EXPECT_EQ(countTagged("fx"), puffs);
    }
    removeTower(PlayerShoot::kNames);
  }
}

TEST_F(TowerTest, EachTowerKeepsToItsOwnKeys) {
  store->setInt("score", 500);
  auto& t = makeTower<Playershoot2>();
  frames(1);
  t.nextweapon();
  EXPECT_EQ(store->getInt("score"), 450);
  EXPECT_EQ(t.indexPower2, 1);
  for (const char* key : {"Powercost2", "bulletsindex2", "towerindex2"}) EXPECT_EQ(store->getInt(key), 1) << key;
  // The balance is shared between towers, but a purchase on the second one must not create level
  // keys belonging to the others.
  for (const char* key : {"Powercost", "bulletsindex", "towerindex", "Powercost3", "bulletsindex4"}) EXPECT_FALSE(store->hasKey(key)) << key;
}

TEST_F(TowerTest, TheLastLevelIsNotSoldAndStoredIndicesPastTheListsUseTheLastEntry) {
  store->setInt("score", 1000);
  // Four prices would allow four purchases, but three models allow two: 1000 - 50 - 90 leaves 860.
  auto& t = makeTower<PlayerShoot>({50, 90, 200, 400});  // three models and projectiles: two purchases
  frames(1);
  t.nextweapon();
  frames(1);
  t.nextweapon();
  frames(1);
  EXPECT_EQ(store->getInt("Powercost"), 2);
  EXPECT_FALSE(t.hasNextLevel());
  EXPECT_EQ(label(PlayerShoot::kNames), kMaxLevelLabel);
  EXPECT_FALSE(upgrade->interactable());
  sounds->clear();
  t.nextweapon();
  EXPECT_EQ(played("404"), 1u);
  EXPECT_EQ(store->getInt("score"), 860);
  EXPECT_EQ(store->getInt("Powercost"), 2);

  // Another writer (the shop) takes the projectile index past the list.
  store->setInt("bulletsindex", 9);
  // Both stored indices now lie past their three-entry lists, and the tower is expected to use
  // entry 2 for the model and the projectile.
  store->setInt("towerindex", 7);
  frames(1);
  EXPECT_TRUE(modelShown(2));
  EXPECT_FALSE(modelShown(0));
  // Removes the shots fired at earlier levels, so that the one examined below was made with the
  // new index.
  for (auto* s : tagged("shot")) s->destroy();
  frames(1);
  t.shoot();
  auto shots = tagged("shot");
  ASSERT_FALSE(shots.empty());
  EXPECT_EQ(shots.back()->name(), "ShotB");
}

TEST_F(TowerTest, ExtraMoveShiftsTheFirePointAndTheDragWithinItsRange) {
  auto& line = makeObject("Line");
  line.addComponent<RigidBody3D>().setKinematic(true);
  auto& drag = line.addComponent<moveLeftRight>();
  auto& exObj = makeObject("ExtraMove");
  auto& extra = exObj.addComponent<Extra_Move>();
  auto& t = makeTower<PlayerShoot>();
  t.playerMove = Ref<moveLeftRight>(drag);
  t.Extra = Ref<Extra_Move>(extra);
  frames(1);
  EXPECT_FALSE(extra.enabled()) << "the extra-move drag starts switched off";

  t.ActiveExMove();
  // The second call finds the index already at the last of the two fire points: it stays at 1,
  // though the sound plays again.
  t.ActiveExMove();
  EXPECT_EQ(t.firepoint_index, 1);
  EXPECT_FALSE(drag.enabled());
  EXPECT_TRUE(extra.enabled());
  EXPECT_EQ(played("powerup"), 2u);
  frames(1);
  for (auto* s : tagged("shot")) s->destroy();
  frames(1);
  t.shoot();
  ASSERT_FALSE(tagged("shot").empty());
  EXPECT_FLOAT_EQ(tagged("shot").back()->transform().position().z, 5.f);

  t.desActiveExMove();
  EXPECT_EQ(t.firepoint_index, 0);
  EXPECT_TRUE(drag.enabled());
  EXPECT_FALSE(extra.enabled());
  // The same holds at the lower end, where index 0 does not become -1.
  t.desActiveExMove();
  EXPECT_EQ(t.firepoint_index, 0);
}

}  // namespace
