/*
 * Runs the Extraweapon component in a small battle and checks when its three weapons can be
 * afforded, what they cost, how the barrage loses health and what a mine does to nearby bodies.
 * The fixture wires the component to its buttons, images, placement points and templates while it
 * is inactive, then activates it. The tests call its methods directly, step frames and read the
 * outcome from the store, the scene and the recorded sounds. Where money matters, the balance has
 * to be set first, since availability is looked at as frames run.
 */
#include "engine/physics3d/box_collider3d.h"
#include "engine/physics3d/rigid_body3d.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "penguin_defense/combat/bomb_explosion.h"
#include "penguin_defense/combat/enemy_manager.h"
#include "penguin_defense/combat/extra_weapon.h"
#include "tests/penguin_defense/combat/combat_fixture.h"

using namespace engine;

namespace {

struct WeaponTest : combat_test::Battle {
  Extraweapon* w = nullptr;
  Button *thunderB = nullptr, *mineB = nullptr, *barrageB = nullptr;
  SceneObject *thunder = nullptr, *flash = nullptr, *bomb = nullptr, *barrageImg = nullptr;
  Image* bar = nullptr;

  WeaponTest() {
    writeTemplate("weapons/mine", R"({"root": {"name": "Mine", "tag": "bomb", "components": [{"type": "BombExploision"}]}})");
    writeTemplate("weapons/barrage", R"({"root": {"name": "Barrage", "tag": "bb"}})");
    // Not handed to the weapon through a field, unlike the objects below. Its fill is expected to
    // follow the barrage's health: 85 of 100 reads as 0.85.
    bar = &makeObject("Color Tower").addComponent<Image>();
    auto& o = makeObject("Extra Weapon");
    // Inactive until the references below are set, so the component comes to life with all of them
    // in place.
    o.setActive(false);
    w = &o.addComponent<Extraweapon>();
    thunder = &makeObject("Thunder");
    thunder->setActive(false);
    w->Thunder = Ref<SceneObject>(thunder);
    w->Mine = ref("weapons/mine");
    w->barage = ref("weapons/barrage");
    auto& minePoint = makeObject("MinePoint");
    minePoint.transform().setPosition({0, 0, 10});
    w->minePoint = Ref<SceneObject>(minePoint);
    auto& barragePoint = makeObject("BarragePoint");
    barragePoint.transform().setPosition({3, 0, 10});
    w->baragepoint = Ref<SceneObject>(barragePoint);
    thunderB = &makeObject("ThunderButton").addComponent<Button>();
    mineB = &makeObject("MineButton").addComponent<Button>();
    barrageB = &makeObject("BarrageButton").addComponent<Button>();
    w->thunderButton = Ref<Button>(thunderB);
    w->MineButton = Ref<Button>(mineB);
    w->barageButton = Ref<Button>(barrageB);
    flash = &makeObject("Flash");
    bomb = &makeObject("Bomb");
    barrageImg = &makeObject("BarrageImage");
    w->Flashimage = Ref<SceneObject>(flash);
    w->bombimage = Ref<SceneObject>(bomb);
    w->barageimage = Ref<SceneObject>(barrageImg);
    o.setActive(true);
  }

  void balance(int coinsNow) {
    // The balance is held twice, in the store and in the coin counter; setting one alone would
    // leave the two disagreeing.
    store->setInt("score", coinsNow);
    coins->score = coinsNow;  // the towers' per-frame refresh, which this battle has none of
  }
};

TEST_F(WeaponTest, AvailabilityFollowsTheBalance) {
  struct Case {
    int balance;
    bool mine, barrage, thunder;
  };
  // 59 and 60 pin the mine's threshold exactly. The barrage is still off at 60 and on at 80, the
  // thunder off at 80 and on at 100, and each image has to agree with its button.
  for (const Case& c : {Case{59, false, false, false}, Case{60, true, false, false}, Case{80, true, true, false}, Case{100, true, true, true}}) {
    SCOPED_TRACE(c.balance);
    balance(c.balance);
    frames(1);
    EXPECT_EQ(mineB->interactable(), c.mine);
    EXPECT_EQ(bomb->activeSelf(), c.mine);
    EXPECT_EQ(barrageB->interactable(), c.barrage);
    EXPECT_EQ(barrageImg->activeSelf(), c.barrage);
    EXPECT_EQ(thunderB->interactable(), c.thunder);
    EXPECT_EQ(flash->activeSelf(), c.thunder);
  }
}

TEST_F(WeaponTest, TheAvailabilityCueSoundsWhenAWeaponBecomesAffordableNotEveryFrame) {
  balance(60);
  frames(30);
  EXPECT_EQ(played("speedup"), 1u) << "the mine became available once";
  balance(100);
  frames(30);
  // One cue per weapon: the mine's from before plus two new ones makes 3, although the mine stayed
  // affordable throughout.
  EXPECT_EQ(played("speedup"), 3u) << "barrage and thunder joined";
  balance(0);
  // The weapon has to see frames without coins here; otherwise the return to 60 would not count as
  // a new change.
  frames(5);
  balance(60);
  frames(5);
  EXPECT_EQ(played("speedup"), 4u) << "available again after a spell without coins";
}

TEST_F(WeaponTest, ThunderIsPaidWhenCoveredAndShowsForEightTenths) {
  balance(100);
  frames(1);
  w->ActiveThunder();
  EXPECT_EQ(store->getInt("score"), 0);
  EXPECT_EQ(coins->score, 0);
  EXPECT_TRUE(thunder->activeSelf());
  EXPECT_EQ(played("ele"), 1u);
  // The wait is capped at 2 seconds, so a thunder that stays on fails the check instead of hanging
  // the test. The tolerance is one frame because hiding is noticed only between steps.
  const double fired = app.time().timePrecise();
  while (thunder->activeSelf() && app.time().timePrecise() < fired + 2.0) app.step(kDt);
  EXPECT_NEAR(app.time().timePrecise() - fired, 0.8, kDt + 1e-6);

  balance(30);
  w->ActiveThunder();
  EXPECT_EQ(store->getInt("score"), 30) << "fired anyway, not paid";
  EXPECT_TRUE(thunder->activeSelf());
}

TEST_F(WeaponTest, MineAndBarrageArePlacedWhateverTheBalance) {
  balance(30);
  frames(1);
  w->ActiveMine();
  EXPECT_EQ(store->getInt("score"), 30);
  ASSERT_EQ(countTagged("bomb"), 1u);
  EXPECT_FLOAT_EQ(tagged("bomb")[0]->transform().position().z, 10.f);

  balance(200);
  w->ActivateBarage();
  // The barrage costs 80: 200 - 80 = 120. The mine above was placed with 30 coins and took
  // nothing.
  EXPECT_EQ(store->getInt("score"), 120);
  w->dec();
  // Each dec() takes 15 health, so one call leaves 100 - 15 = 85.
  EXPECT_FLOAT_EQ(w->cur_health, 85.f);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.85f);
  w->ActivateBarage();
  EXPECT_FLOAT_EQ(w->cur_health, 100.f) << "a new barrage refills the health";
  EXPECT_EQ(countTagged("bb"), 2u) << "the first barrage stays";
}

TEST_F(WeaponTest, ABrokenBarrageTakesOneTowerPerFrame) {
  for (int i = 0; i < 3; ++i) makeObject("Tower").setTag("tower");
  frames(1);
  // Six hits take 6 × 15 = 90 and leave 10, which still protects the towers.
  for (int i = 0; i < 6; ++i) w->dec();
  frames(1);
  EXPECT_EQ(countTagged("tower"), 3u) << "10 health left";
  w->dec();
  // The health is not clamped at zero: 10 - 15 = -5. From here on each frame removes one tower, 3
  // to 2 to 1.
  EXPECT_FLOAT_EQ(w->cur_health, -5.f);
  frames(1);
  EXPECT_EQ(countTagged("tower"), 2u);
  frames(1);
  EXPECT_EQ(countTagged("tower"), 1u);
}

TEST_F(WeaponTest, TheMineFlingsBodiesInItsRadiusAndRemovesThemASecondLater) {
  auto body = [&](const char* name, Vec3 at) -> SceneObject& {
    auto& o = makeObject(name);
    o.setTag("Enemy");
    o.transform().setPosition(at);
    auto& rb = o.addComponent<RigidBody3D>();
    // Kinematic and without gravity, a body stays where it was put, so any movement measured later
    // comes from the mine.
    rb.setKinematic(true);
    rb.setUseGravity(false);
    o.addComponent<BoxCollider3D>();
    return o;
  };
  // The mine lands at MinePoint, (0, 0, 10), which puts these bodies 2 and 20 units away from it.
  Ref<SceneObject> inside(body("Inside", {2, 0, 10}));
  Ref<SceneObject> outside(body("Outside", {20, 0, 10}));
  w->ActiveMine();
  const double placed = app.time().timePrecise();
  const Vec3 start = inside->transform().position();
  while (app.time().timePrecise() < placed + 3.0 + 2 * kDt) app.step(kDt);
  // The loop above ends just after the 3 second mark; these extra frames give the push time to
  // show as movement.
  frames(3);
  ASSERT_TRUE(inside);
  const Vec3 moved = inside->transform().position() - start;
  EXPECT_GT(moved.x, 0.f) << "pushed away from the mine";
  EXPECT_GT(moved.y, 0.f) << "and lifted";
  while (app.time().timePrecise() < placed + 4.2) app.step(kDt);
  EXPECT_FALSE(inside);
  EXPECT_TRUE(outside);
  // Bodies removed by the mine count neither as kills nor as income. No test code set a balance
  // here, so even the key has to be absent.
  EXPECT_FALSE(store->hasKey("kill"));
  EXPECT_FALSE(store->hasKey("score"));
}

}  // namespace
