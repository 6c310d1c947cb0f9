/*
 * Checks what purchases do to the balance, the saved indices, the visible objects and the sounds,
 * first through shopManager's buttons and then through GameManager's upgrade panel. Both fixtures
 * build their scene in code, switch the coins controller off and step one frame, so the components
 * have started before a test body runs. The shop tests put a balance in the settings store and
 * step a frame before buying, while the panel purchases start from a balance set on the
 * controller. A shop purchase is saved to the store; a panel purchase changes the controller's
 * score and leaves the store as it was.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "penguin_defense/campaign/coins_manager.h"
#include "penguin_defense/campaign/game_manager.h"
#include "penguin_defense/campaign/shop_manager.h"
#include "support/campaign_fixture.h"

using namespace engine;

namespace {

struct Shop : campaign_test::CampaignApp {
  CoinsManager* controller = nullptr;
  shopManager* shop = nullptr;
  std::vector<SceneObject*> ships, buttons, bullets;

  Shop() {
    auto& gm = object("GameManager");
    controller = &addConfigured<CoinsManager>(gm, [](CoinsManager& c) { c.setEnabled(false); });
    for (int i = 0; i < 3; ++i) {
      ships.push_back(&object("Ship " + std::to_string(i)));
      buttons.push_back(&object("Ship button " + std::to_string(i)));
      bullets.push_back(&object("Bullet " + std::to_string(i)));
    }
    shop = &addConfigured<shopManager>(object("Shop"), [&](shopManager& s) {
      for (int i = 0; i < 3; ++i) {
        s.listtt.emplace_back(ships[i]);
        s.butt.emplace_back(buttons[i]);
        s.bullet.emplace_back(bullets[i]);
      }
      // Three ships need two prices: the step from ship 0 to ship 1 costs 100 and the step from 1
      // to 2 costs 200.
      s.powercost = {100, 200};  // two ships for sale
      s.speedcost = 30;
      s.manager = controller;
    });
    frames(1);
  }
};

TEST_F(Shop, AShipCostsItsStepsPriceExactlyAndAdvancesTheSharedStep) {
  struct Case {
    int coins;
    bool bought;
  };
  for (const Case c : {Case{99, false}, Case{100, true}, Case{150, true}}) {
    SCOPED_TRACE(c.coins);
    // Clears the index and unlock key of the previous round, so each round faces the first price
    // of 100 again.
    store->deleteAll();
    store->setInt("coins", c.coins);
    frames(1);
    shop->nextship1();
    EXPECT_EQ(store->getInt("shopshipindex"), c.bought ? 1 : 0);
    EXPECT_EQ(store->getInt("coins"), c.bought ? c.coins - 100 : c.coins);
    EXPECT_EQ(store->hasKey("canshot1"), c.bought);
    EXPECT_EQ(hasDebug("noooo"), !c.bought);
    // Without this, the refusal line logged in the 99-coin round would still be found in the
    // 100-coin round.
    logs.clear();
  }
  EXPECT_EQ(played("404"), 1u);
  EXPECT_EQ(played("powerup"), 2u);
}

TEST_F(Shop, BothShipButtonsSellTheSameStepsInTurn) {
  store->setInt("coins", 300);
  frames(1);
  EXPECT_TRUE(buttons[0]->activeSelf());
  shop->nextship1();
  // No frame runs between the two calls, so this one must already see the step and balance the
  // first left: 300 - 100 - 200 = 0.
  shop->nextship2();
  EXPECT_EQ(store->getInt("shopshipindex"), 2);
  EXPECT_EQ(store->getInt("coins"), 0);
  EXPECT_EQ(store->getInt("canshot1"), 1);
  EXPECT_EQ(store->getInt("canshot2"), 1);
  EXPECT_FALSE(buttons[0]->activeSelf());
  EXPECT_FALSE(ships[1]->activeSelf());
  EXPECT_TRUE(ships[2]->activeSelf());
}

TEST_F(Shop, NothingIsSoldPastTheLastPriceAndTheBalanceNeverGrows) {
  store->setInt("coins", 1000);
  store->setInt("shopshipindex", 2);  // past both prices
  frames(1);
  shop->nextship1();
  EXPECT_EQ(store->getInt("shopshipindex"), 2);
  EXPECT_EQ(store->getInt("coins"), 1000);
  EXPECT_EQ(played("404"), 1u);

  store->deleteAll();
  frames(1);
  shop->nextship2();
  shop->nextBulletSpeed();
  EXPECT_EQ(store->getInt("coins"), 0);
  EXPECT_FALSE(store->hasKey("speedshoot"));
}

TEST_F(Shop, BulletSpeedStepsFollowThe32BitSeriesAndShareTheBulletIndex) {
  store->setInt("coins", 30 * 6);
  frames(1);
  // The value drops by about 0.05 per purchase and starts again after going negative. The third
  // entry is a rounding remainder, not zero, which is why the bits are compared.
  const float expected[] = {0.10000001f, 0.050000008f, 7.4505806e-9f, -0.049999993f, 0.10000001f};
  for (float e : expected) {
    shop->nextBulletSpeed();
    const float got = store->getFloat("speedshoot");
    EXPECT_EQ(std::memcmp(&got, &e, sizeof got), 0) << got << " instead of " << e;
    frames(1);
  }
  EXPECT_EQ(store->getInt("bulletsindex"), 5);
  EXPECT_EQ(store->getInt("coins"), 30);
  EXPECT_EQ(played("speedup"), 5u);
  EXPECT_FALSE(bullets[1]->activeSelf());
  EXPECT_EQ(controller->score, 30);  // the scratch balance
}

struct Panel : campaign_test::CampaignApp {
  CoinsManager* controller = nullptr;
  GameManager* panel = nullptr;
  Text* info = nullptr;
  std::vector<SceneObject*> speed, power;

  Panel() {
    label("level number");
    info = &label("Info");
    for (int i = 0; i < 3; ++i) {
      speed.push_back(&object("Speed " + std::to_string(i)));
      // These objects are not assigned to a panel field below; their tags tell the speed set from
      // the power set.
      speed.back()->setTag("bb");
      power.push_back(&object("Power " + std::to_string(i)));
      power.back()->setTag("pp");
    }
    controller = &addConfigured<CoinsManager>(object("GameManager"), [](CoinsManager& c) { c.setEnabled(false); });
    panel = &addConfigured<GameManager>(object("Panels"), [&](GameManager& g) {
      g.manager = controller;
      g.powercost = {20, 40};
      g.Textinfo = info;
      g.enemys.emplace_back(&object("Enemy"));
    });
    frames(1);
  }
};

TEST_F(Panel, ASpeedUpgradeSpendsOnlyTheInMemoryBalance) {
  EXPECT_TRUE(speed[0]->activeSelf());
  EXPECT_FALSE(speed[1]->activeSelf());
  EXPECT_FALSE(info->enabled());
  store->setInt("score", 10);
  controller->score = 10;
  panel->nextSpeed();
  EXPECT_EQ(controller->score, 0);
  EXPECT_EQ(store->getInt("score"), 10);
  EXPECT_TRUE(speed[1]->activeSelf());
  EXPECT_FALSE(speed[0]->activeSelf());
  panel->nextSpeed();
  EXPECT_TRUE(info->enabled());
  EXPECT_EQ(played("404"), 1u);
  // The controller was off until now; one frame with it on copies the stored 10 over the spent
  // score of 0.
  controller->setEnabled(true);
  frames(1);
  EXPECT_EQ(controller->score, 10);  // the controller's refresh undoes the deduction
}

TEST_F(Panel, PowerStepsPastThePriceListAreRefused) {
  controller->score = 1000;
  panel->nextPower();
  panel->nextPower();
  EXPECT_EQ(controller->score, 940);
  EXPECT_TRUE(power[2]->activeSelf());
  // The balance of 940 (1000 - 20 - 40) is ample, so the refusal comes from index 2 being past the
  // two prices.
  panel->nextPower();
  EXPECT_EQ(panel->indexPower, 2);
  EXPECT_EQ(controller->score, 940);
  EXPECT_EQ(played("404"), 1u);
  EXPECT_TRUE(info->enabled());
}

TEST_F(Panel, TheStartAnimationClicksAfterTwoSeconds) {
  runUntil(1.9);
  EXPECT_EQ(played("click"), 0u);
  runUntil(2.1);
  EXPECT_EQ(played("click"), 1u);
}

}  // namespace
