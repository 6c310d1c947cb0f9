// Stored values, coins, score and the two upgrades.

#include <gtest/gtest.h>

#include "stone_shooter/game/coin.h"
#include "stone_shooter/game/coin_manager.h"
#include "stone_shooter/game/data.h"
#include "stone_shooter/game/score_manager.h"
#include "stone_shooter/game/upgrade_state.h"
#include "tests/stone_shooter/support/shooter_app.h"

namespace {

using namespace Quarrix;
using Orlix::Events;

// Moves coins, upgrade levels and the best score between raw integer keys in the store and the
// code that reads and changes them. The fixture opens a scene with a CoinManager and a
// ScoreManager, which answer the events the tests raise. The upgrade states need no screen here
// and are built with a null argument. A key the store lacks reads as its default, so a test that
// sets nothing starts with 1000 coins and both upgrades at level 1.
struct Economy : shooter_test::ShooterApp {
  Economy() {
    openScene([](engine::Scene& s) {
      s.createObject("Coins").addComponent<CoinManager>();
      s.createObject("Score").addComponent<ScoreManager>();
    });
  }
};

TEST_F(Economy, AFreshStoreReadsTheDefaults) {
  EXPECT_EQ(Data::GetCoinsCount(), 1000);
  EXPECT_EQ(Data::GetShootPower(), 1);
  EXPECT_EQ(Data::GetShootSpeed(), 1);
  EXPECT_EQ(Data::GetBestScore(), 0);
  // Reading a default must not write it: the key stays absent.
  EXPECT_FALSE(store->hasKey("CoinsCount"));
}

TEST_F(Economy, EnoughCoinsMeansStrictlyMore) {
  store->setInt("CoinsCount", 100);
  // A balance equal to the price is not enough, so a purchase this check allows leaves at least
  // one coin.
  EXPECT_FALSE(CoinManager::IsCoinsEnough(100));
  EXPECT_TRUE(CoinManager::IsCoinsEnough(99));
  store->setInt("CoinsCount", 101);
  EXPECT_TRUE(CoinManager::IsCoinsEnough(100));
}

TEST_F(Economy, UpgradesShowTheirTextsAndPricesAndBuyAtTheCurrentLevel) {
  shooter_test::EventCounter coinsChanged(Events::CoinsCountChanged), succeeded(Events::UpgradeSucceed);
  UpgradeStatePower power(nullptr);
  UpgradeStateSpeed speed(nullptr);
  EXPECT_EQ(power.GetTabName(), "Power");
  EXPECT_EQ(speed.GetTabName(), "Speed");
  EXPECT_EQ(power.GetCurrentAbilityValueText(), "1%");
  EXPECT_EQ(power.GetNextPrice(), 20);
  EXPECT_EQ(speed.GetCurrentAbilityValueText(), "1bps");
  EXPECT_EQ(speed.GetNextPrice(), 15);

  ASSERT_TRUE(power.CanUpgrade());
  // Level 1 costs 20 * 1, so 1000 - 20 leaves 980; at level 2 the next price is 20 * 2 = 40.
  power.Upgrade();
  EXPECT_EQ(Data::GetCoinsCount(), 980);
  EXPECT_EQ(store->getInt("Power"), 2);
  EXPECT_EQ(power.GetCurrentAbilityValueText(), "2%");
  EXPECT_EQ(power.GetNextPrice(), 40);
  EXPECT_EQ(coinsChanged.count, 1);
  EXPECT_EQ(succeeded.count, 1);

  // The level changes under an existing object, which must read it from the store again: 15 * 4 =
  // 60, and 980 - 60 = 920.
  store->setInt("Speed", 4);
  EXPECT_EQ(speed.GetCurrentAbilityValueText(), "4bps");
  EXPECT_EQ(speed.GetNextPrice(), 60);
  speed.Upgrade();
  EXPECT_EQ(Data::GetCoinsCount(), 920);
  EXPECT_EQ(store->getInt("Speed"), 5);
}

TEST_F(Economy, AnUpgradeAtExactlyItsPriceIsRefused) {
  UpgradeStatePower power(nullptr);
  store->setInt("CoinsCount", 20);
  EXPECT_FALSE(power.CanUpgrade());
  store->setInt("CoinsCount", 21);
  ASSERT_TRUE(power.CanUpgrade());
  power.Upgrade();
  EXPECT_EQ(Data::GetCoinsCount(), 1);
}

TEST_F(Economy, ADamagedStoreNeitherOverflowsPricesNorCoins) {
  store->setInt("Power", 2147483647);
  store->setInt("CoinsCount", -2147483647);
  UpgradeStatePower power(nullptr);
  EXPECT_EQ(power.GetNextPrice(), 2147483647);
  // Upgrade() does not refuse a balance below the price, unlike CanUpgrade(). The coins stop at
  // the lowest int and the level stays at the highest, where plain arithmetic would overflow.
  power.Upgrade();
  EXPECT_EQ(Data::GetCoinsCount(), -2147483647 - 1);
  EXPECT_EQ(store->getInt("Power"), 2147483647);
}

TEST_F(Economy, UpgradeLevelsStoredBelowOneCountAsOneUntilTheGameWritesThem) {
  for (const int stored : {0, -1, -2147483647 - 1}) {
    SCOPED_TRACE(stored);
    store->setInt("Power", stored);
    store->setInt("Speed", stored);
    store->setInt("CoinsCount", 500);
    UpgradeStatePower power(nullptr);
    UpgradeStateSpeed speed(nullptr);
    EXPECT_EQ(power.GetNextPrice(), 20) << "a purchase never adds coins";
    EXPECT_EQ(speed.GetNextPrice(), 15);
    EXPECT_EQ(power.GetCurrentAbilityValueText(), "1%");
    EXPECT_EQ(store->getInt("Power"), stored) << "reading leaves the stored value alone";
    power.Upgrade();
    EXPECT_EQ(Data::GetCoinsCount(), 480);
    // The new level is 1 + 1, counted from the level shown and not from the stored number.
    EXPECT_EQ(store->getInt("Power"), 2);
    EXPECT_EQ(store->getInt("Speed"), stored);
  }
}

TEST_F(Economy, TheBestScoreIsStoredOnlyWhenBeaten) {
  store->setInt("BestScore", 12);
  struct Row {
    float score;
    int best;
  };
  // The rows share one store, so 13 comes last. 12.9 is cut to 12 and does not beat 12.
  for (const Row r : {Row{12.f, 12}, Row{11.5f, 12}, Row{12.9f, 12}, Row{13.f, 13}}) {
    // Clears the score left by the previous row; otherwise the hits would add up.
    Events::PreGameStarted.Call();
    EXPECT_EQ(ScoreManager::currentScore, 0.f);
    Events::BulletHitStone.Call(r.score);
    Events::GameFinished.Call();
    EXPECT_EQ(Data::GetBestScore(), r.best) << "score " << r.score;
  }
}

TEST_F(Economy, ACollectedCoinCountsAtOnce) {
  engine::SceneObject& o = app.createObject("Coin");
  o.addComponent<engine::RigidBody2D>();
  o.addComponent<engine::CircleCollider2D>();
  Coin& coin = o.addComponent<Coin>();
  Events::PlayerPickedUpCoin.Call(coin);
  // The default 1000 plus 5 for the coin.
  EXPECT_EQ(store->getInt("CoinsCount"), 1005);
  EXPECT_EQ(ScoreManager::currentScore, 0.f) << "coins are not score";
}

}  // namespace
