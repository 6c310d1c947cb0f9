// The stone shooter as it ships, met as a player meets it: every page (the menu with each
// upgrade tab, play, game over) checked on screen, and each button tapped where it is drawn
// doing what its label says.

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "stone_shooter/game/data.h"
#include "stone_shooter/game/game_manager.h"
#include "tests/support/player_view.h"

namespace {

using arcade_test::PlayerView;
using engine::Vec2;

constexpr const char* kTabName = "Canvas/Upgrade/TabsHolder/Panel/TabName";
constexpr const char* kValue = "Canvas/Upgrade/TabsHolder/Panel/Value";
constexpr const char* kPrice = "Canvas/Upgrade/TabsHolder/Panel/UpgradeButton/Price";

struct ShippedShooter : ::testing::Test {
  PlayerView view{"StoneShooter"};

  std::string text(const char* path) {
    const engine::SceneObject* o = view.app().find(path);
    const engine::Text* t = o ? o->getComponent<engine::Text>() : nullptr;
    return t ? t->text() : "<no text at " + std::string(path) + ">";
  }
  // The play area as a player sees it: above the upgrade panel, below the best score.
  Vec2 playArea() const { return {view.screenSize().x * 0.5f, view.screenSize().y * 0.55f}; }
};

TEST_F(ShippedShooter, TheMenuTabsAndUpgradeButtonDoWhatTheySay) {
  view.run(1.5);  // the menu's panels have slid in
  EXPECT_TRUE(view.pageIsPlayable("menu, Speed tab"));
  EXPECT_EQ(text(kTabName), "Speed");

  ASSERT_TRUE(view.tapButton("POWER"));
  view.run(0.5);
  EXPECT_EQ(text(kTabName), "Power");
  EXPECT_TRUE(view.pageIsPlayable("menu, Power tab"));

  const int coins = Quarrix::Data::GetCoinsCount();
  const std::string value = text(kValue);
  const int price = std::stoi(text(kPrice));
  ASSERT_TRUE(view.tapButton("UPGRADE"));
  view.run(0.5);
  EXPECT_EQ(Quarrix::Data::GetShootPower(), 2);
  EXPECT_EQ(Quarrix::Data::GetCoinsCount(), coins - price);
  EXPECT_NE(text(kValue), value);

  ASSERT_TRUE(view.tapButton("SPEED"));
  view.run(0.5);
  EXPECT_EQ(text(kTabName), "Speed");
  EXPECT_EQ(Quarrix::Data::GetShootSpeed(), 1);
}

TEST_F(ShippedShooter, APressOnThePlayAreaPlaysAndAFallenStoneEndsTheGameUntilATap) {
  view.run(1.5);
  view.press(playArea());
  view.frames(1);
  EXPECT_TRUE(Quarrix::GameManager::IsGameStarted());
  view.run(1.0);
  EXPECT_TRUE(view.pageIsPlayable("play"));
  view.release();

  // With no finger down the cannon does not shoot: a stone reaches it.
  for (int i = 0; i < 60 * 120 && !Quarrix::GameManager::IsGameFinished(); ++i) view.frames(1);
  ASSERT_TRUE(Quarrix::GameManager::IsGameFinished());
  view.run(1.5);
  EXPECT_TRUE(view.pageIsPlayable("game over"));

  view.tap(playArea());
  view.run(1.5);
  EXPECT_FALSE(Quarrix::GameManager::IsGameStarted());
  EXPECT_TRUE(view.pageIsPlayable("menu after a game"));
}

}  // namespace
