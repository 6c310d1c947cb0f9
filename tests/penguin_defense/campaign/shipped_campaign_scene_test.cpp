// The campaign as it ships, met as a player meets it: the home menu's pages, the tutorial and the
// battle checked on screen; towers, buttons and the slider reached by touches at the screen
// points where they are drawn; bars and the loading screen measured in the painted pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "apps/campaign_bot.h"
#include "apps/session.h"
#include "engine/audio/audio.h"
#include "engine/core/application.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/store/settings_store.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_geometry.h"
#include "engine/ui/slider.h"
#include "engine/ui/pickup_flight.h"
#include "engine/ui/text.h"
#include "penguin_defense/campaign/coins_manager.h"
#include "penguin_defense/combat/towers.h"
#include "penguin_defense/shared/pengwin_health.h"
#include "tests/support/player_view.h"

namespace {

using arcade_test::PlayerView;
using arcade_test::Rgba;
using engine::Vec2;

constexpr Rgba kHealthFill{77, 230, 102, 255};  // the scene's bar colours
constexpr Rgba kKillFill{230, 77, 77, 255};

// The screen rectangle of an object's rect transform: lower-left and upper-right corners.
std::pair<Vec2, Vec2> screenRect(PlayerView& view, const char* path) {
  const engine::SceneObject* o = view.app().find(path);
  EXPECT_NE(o, nullptr) << path;
  if (!o || !o->rectTransform()) return {};
  const auto quad = engine::screenCorners(*o->rectTransform());
  if (!quad) return {};
  Vec2 lo((*quad)[0]), hi((*quad)[0]);
  for (const Vec2& p : *quad) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo, hi};
}

// How many pixels wide a bar is drawn in `colour`, read along a row near its bottom edge (its
// label is written over the middle).
int drawnWidth(PlayerView& view, const char* path, Rgba colour) {
  const auto [lo, hi] = screenRect(view, path);
  const float y = lo.y + 3.f;
  return view.paint().count({lo.x, y}, {hi.x, y + 1.f}, colour, true, 20);
}

std::string textAt(PlayerView& view, const char* path) {
  const engine::SceneObject* o = view.app().find(path);
  const engine::Text* t = o ? o->getComponent<engine::Text>() : nullptr;
  return t ? t->text() : "<no text at " + std::string(path) + ">";
}

bool activeAt(PlayerView& view, const char* path) {
  const engine::SceneObject* o = view.app().find(path);
  return o && o->activeInHierarchy();
}

TEST(ShippedCampaign, EveryPageOfTheHomeMenuIsPlayable) {
  PlayerView view("ZURA - dazevuz");
  view.run(2.0);
  EXPECT_TRUE(view.pageIsPlayable("home"));
  view.session().store().setInt("coins", 180);

  ASSERT_TRUE(view.tapButton("Shop"));
  view.run(1.5);
  EXPECT_TRUE(view.pageIsPlayable("shop"));
  EXPECT_EQ(textAt(view, "Canvas/Pages/Shop page/Balance"), "Coins: 180");
  EXPECT_EQ(textAt(view, "Canvas/Pages/Shop page/Buy ship 0/Label"), "Ship 1: 150");
  EXPECT_EQ(textAt(view, "Canvas/Pages/Shop page/Bullet speed/Label"), "Faster bullets: 50");
  // What the balance covers is drawn bright, the rest dimmed.
  const auto brightness = [&](const char* path) {
    const Vec2 c = view.centreOf(path);
    return view.paint().at(c + Vec2(0.f, view.screenSize().y * 0.025f)).brightness();  // below the label
  };
  const char* speedButton = "Canvas/Pages/Shop page/Bullet speed";
  const int affordable = brightness(speedButton);
  ASSERT_TRUE(view.tapButton("Ship 1: 150"));
  view.frames(2);
  EXPECT_EQ(textAt(view, "Canvas/Pages/Shop page/Balance"), "Coins: 30");
  EXPECT_LT(brightness(speedButton) * 5, affordable * 4) << "50 coins are not covered by 30, yet the button is drawn as before";
  ASSERT_TRUE(view.tapButton("Back"));
  view.run(1.5);

  ASSERT_TRUE(view.tapButton("Levels"));
  view.run(1.5);
  EXPECT_TRUE(view.pageIsPlayable("levels"));
  ASSERT_TRUE(view.tapButton("Back"));
  view.run(1.5);
  EXPECT_TRUE(view.pageIsPlayable("home again"));
}

TEST(ShippedCampaign, TheTutorialHasItsFloorAndItsPageIsPlayable) {
  PlayerView view("Tutorial");
  view.run(1.0);
  EXPECT_TRUE(view.pageIsPlayable("tutorial"));
  // Below the towers the player sees the ice, not the sky.
  const Vec2 belowTowers(view.screenSize().x * 0.15f, view.screenSize().y * 0.3f);
  const Rgba floor = view.paint().at(belowTowers);
  const Rgba sky = view.picture().at({1.f, view.screenSize().y * 0.75f});
  EXPECT_FALSE(arcade_test::near(floor, sky, 12)) << "the floor is the sky's colour";
}

struct Battle : ::testing::Test {
  PlayerView view{"Main"};
};

TEST_F(Battle, TappingEachTowerStartsExtraMoveAndCloseEndsIt) {
  view.run(1.0);
  EXPECT_TRUE(view.pageIsPlayable("battle"));
  const char* const towers[] = {"PLAYER DEF P/Player", "PLAYER DEF P/Tower2", "PLAYER DEF P/Tower3", "PLAYER DEF P/Tower4"};
  for (const char* path : towers) {
    SCOPED_TRACE(path);
    engine::SceneObject* o = view.app().find(path);
    ASSERT_NE(o, nullptr);
    auto* tower = o->getComponent<DefenderTower>();
    ASSERT_NE(tower, nullptr);
    view.tap(view.screenOfWorld(o->transform().position()));
    view.frames(1);
    EXPECT_EQ(tower->firepoint_index, 1) << "extra move";
    EXPECT_TRUE(activeAt(view, "Canvas/HUD/Close"));
    EXPECT_TRUE(activeAt(view, "Canvas/HUD/Arrow"));
    EXPECT_TRUE(view.pageIsPlayable("extra move"));

    ASSERT_TRUE(view.tapButton("X"));
    view.frames(1);
    EXPECT_EQ(tower->firepoint_index, 0);
    EXPECT_FALSE(activeAt(view, "Canvas/HUD/Close"));
    EXPECT_FALSE(activeAt(view, "Canvas/HUD/Arrow"));
  }
}

TEST_F(Battle, TheHealthBarShrinksAsThePenguinIsHitTheKillBarGrowsWithKillsAndTheLossIsPlayable) {
  view.run(0.5);
  const int fullHealth = drawnWidth(view, "Canvas/HUD/HealthBar", kHealthFill);
  const auto [lo, hi] = screenRect(view, "Canvas/HUD/HealthBar");
  EXPECT_GT(fullHealth, 0.9f * (hi.x - lo.x));
  EXPECT_EQ(drawnWidth(view, "Canvas/HUD/KillBar", kKillFill), 0);

  // Nobody defends: the towers kill some enemies on their own, the others reach the penguin.
  auto* health = view.app().findObjectOfType<PengwinHealth>();
  ASSERT_NE(health, nullptr);
  const float before = health->cur_health;
  int lastKills = 0;
  bool grew = false;
  const auto& store = view.session().store();
  for (int i = 0; i < 60 * 90 && health->cur_health > health->max_health * 0.2f && !grew; ++i) {
    view.frames(1);
    if (i % 30) continue;
    const int kills = drawnWidth(view, "Canvas/HUD/KillBar", kKillFill);
    EXPECT_GE(kills, lastKills);
    grew |= kills > lastKills;
    lastKills = kills;
  }
  ASSERT_LT(health->cur_health, before);
  EXPECT_TRUE(grew) << "the kill bar never grew; kills stored: " << store.getFloat("kill");
  const int hurt = drawnWidth(view, "Canvas/HUD/HealthBar", kHealthFill);
  EXPECT_LT(hurt, fullHealth);
  EXPECT_NEAR(hurt, fullHealth * health->cur_health / health->max_health, 0.03f * fullHealth);

  // Still nobody defends: the battle is lost, and its panel is as playable as the rest.
  auto* controller = view.app().findObjectOfType<CoinsManager>();
  ASSERT_NE(controller, nullptr);
  for (int i = 0; i < 60 * 120 && !controller->hasLost(); ++i) view.frames(1);
  ASSERT_TRUE(controller->hasLost());
  view.run(0.5);  // the panel has popped in
  EXPECT_TRUE(view.pageIsPlayable("defeat"));
  EXPECT_EQ(drawnWidth(view, "Canvas/HUD/HealthBar", kHealthFill), 0);
  const auto [panelLo, panelHi] = screenRect(view, "Canvas/LosePanel");
  const auto [buttonLo, buttonHi] = screenRect(view, "Canvas/LosePanel/ResetButton");
  EXPECT_TRUE(buttonLo.y >= panelLo.y && buttonHi.y <= panelHi.y && buttonLo.x >= panelLo.x && buttonHi.x <= panelHi.x)
      << "\"New campaign\" sticks out of its panel";
}

TEST_F(Battle, AfterAWinNoEnemyRemainsOrAppearsAndTheLoseMessageNeverShows) {
  arcade::CampaignBot bot(view.app());
  auto* controller = view.app().findObjectOfType<CoinsManager>();
  ASSERT_NE(controller, nullptr);
  for (int i = 0; i < 60 * 240 && !controller->hasWon(); ++i) {
    bot.beforeFrame();
    view.frames(1);
    bot.afterFrame();
  }
  ASSERT_TRUE(controller->hasWon());
  // The panel pops in from small rather than appearing whole.
  view.frames(1);
  const engine::SceneObject* panel = view.app().find("Canvas/WinPanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_LT(panel->transform().localScale().x, 0.8f);
  view.run(0.5);
  EXPECT_FLOAT_EQ(panel->transform().localScale().x, 1.f);
  EXPECT_TRUE(view.pageIsPlayable("victory"));
  // The player reads the panel for 30 s: the battle stays over.
  for (int i = 0; i < 60 * 30; ++i) {
    view.frames(1);
    ASSERT_TRUE(view.app().findAllWithTag("Enemy").empty()) << "an enemy after the win, " << i << " frames on";
    ASSERT_FALSE(activeAt(view, "Canvas/HUD/Lost message"));
  }
  EXPECT_TRUE(activeAt(view, "Canvas/WinPanel"));
  EXPECT_FALSE(activeAt(view, "Canvas/LosePanel"));
  EXPECT_FALSE(controller->hasLost());
}

// The mean brightness of what is drawn over an object's rectangle, on a grid of points.
float meanBrightness(PlayerView& view, const char* path) {
  const auto [lo, hi] = screenRect(view, path);
  float sum = 0.f;
  int n = 0;
  for (float y = lo.y + 2.f; y < hi.y - 2.f; y += 3.f)
    for (float x = lo.x + 2.f; x < hi.x - 2.f; x += 3.f, ++n) sum += static_cast<float>(view.picture().at({x, y}).brightness());
  return n ? sum / static_cast<float>(n) : 0.f;
}

TEST_F(Battle, AWeaponButtonIsDimmedWhileItsPriceIsNotCoveredAndLightsUpWithItsReadyBadgeWhenItIs) {
  auto& store = view.session().store();
  store.setInt("score", 90);
  view.run(0.5);  // the tint fades in a fraction of a second
  view.paint();
  EXPECT_FALSE(activeAt(view, "Canvas/HUD/ThunderButton/Ready"));
  EXPECT_TRUE(activeAt(view, "Canvas/HUD/MineButton/Ready"));
  const float dimmed = meanBrightness(view, "Canvas/HUD/ThunderButton");
  store.setInt("score", 150);
  view.run(0.5);
  view.paint();
  EXPECT_TRUE(activeAt(view, "Canvas/HUD/ThunderButton/Ready"));
  EXPECT_GT(meanBrightness(view, "Canvas/HUD/ThunderButton"), dimmed * 1.25f) << "an affordable weapon stands out";
  // Its badge is drawn, not a blank square: bright green at its centre.
  const Rgba badge = view.picture().at(view.centreOf("Canvas/HUD/ThunderButton/Ready"));
  EXPECT_GT(badge.g, badge.r + 60) << badge.r << " " << badge.g << " " << badge.b;
  EXPECT_TRUE(view.pageIsPlayable("battle with every weapon affordable"));
}

// Buying a tower's next level flashes light over the tower.
TEST_F(Battle, ATowerUpgradeFlashesOverTheTower) {
  view.session().store().setInt("score", 500);
  view.run(0.5);
  engine::SceneObject* tower = view.app().find("PLAYER DEF P/Player");
  const auto* shooter = tower ? tower->getComponent<DefenderTower>() : nullptr;
  ASSERT_NE(shooter, nullptr);
  const Vec2 beside = view.screenOfWorld(tower->transform().position() + engine::Vec3(0.f, 0.9f, 0.f));
  const Rgba before = view.paint().at(beside);
  const int level = shooter->indexPower;
  view.tap(view.centreOf("Canvas/HUD/B1"));
  view.frames(2);
  EXPECT_EQ(shooter->indexPower, level + 1);
  const Rgba flash = view.paint().at(beside);
  EXPECT_GT(flash.brightness(), before.brightness() + 30) << "before " << before.r << " " << before.g << " " << before.b
                                                          << ", during " << flash.r << " " << flash.g << " " << flash.b;
  EXPECT_GT(flash.r, flash.b + 15) << "a warm light over the ice";
  view.run(1.0);
  EXPECT_TRUE(arcade_test::near(view.paint().at(beside), before, 40)) << "and it is over";
}

// A kill pays at once; a coin flies from the enemy to the display's coin icon, which pops.
TEST_F(Battle, AKillIsPaidAtOnceAndItsCoinFliesToTheCoinIconThatPopsWhenItLands) {
  arcade::CampaignBot bot(view.app());
  auto* flight = view.app().findObjectOfType<engine::PickupFlight>();
  engine::SceneObject* icon = view.app().find("Canvas/HUD/CoinIcon");
  ASSERT_TRUE(flight && icon);
  const auto& store = view.session().store();
  auto step = [&] {
    bot.beforeFrame();
    view.frames(1);
    bot.afterFrame();
  };
  float kills = store.getFloat("kill");
  int coins = store.getInt("score");
  for (int i = 0; i < 60 * 60 && store.getFloat("kill") == kills; ++i) {
    coins = store.getInt("score");
    step();
  }
  ASSERT_GT(store.getFloat("kill"), kills) << "no kill in a minute";
  EXPECT_EQ(store.getInt("score"), coins + 4) << "the reward is counted at the kill";
  ASSERT_GE(flight->flying(), 1);
  const engine::SceneObject* coin = nullptr;
  for (size_t i = 0; i < flight->object().childCount(); ++i)
    if (flight->object().child(i).activeSelf()) coin = &flight->object().child(i);
  ASSERT_NE(coin, nullptr);
  const Rgba gold = view.paint().at(view.centreOf(*coin));
  EXPECT_GT(gold.r, 200) << gold.r << " " << gold.g << " " << gold.b;
  EXPECT_GT(gold.r, gold.b + 80) << gold.r << " " << gold.g << " " << gold.b;

  const int landed = flight->landed();
  float highest = 0.f;
  for (int i = 0; i < 60; ++i) {
    step();
    highest = std::max(highest, icon->transform().localScale().x);
  }
  EXPECT_GT(flight->landed(), landed);
  EXPECT_GT(highest, 1.2f) << "the coin icon pops when the coin lands";
}

TEST(ShippedCampaign, TheLoadingBarIsDrawnOnTheWayFromTheMenuIntoABattle) {
  PlayerView view("ZURA - dazevuz");
  view.run(2.0);
  ASSERT_TRUE(view.tapButton("Start"));
  int framesShown = 0, widest = -1;
  const Rgba fill{76, 192, 111, 255};  // the fill's shading halfway down
  for (int i = 0; i < 120 && view.app().activeScene().name() == "ZURA - dazevuz"; ++i) {
    view.frames(1);
    if (!activeAt(view, "Canvas/Loading")) continue;
    ++framesShown;
    const auto [lo, hi] = screenRect(view, "Canvas/Loading/Bar");
    const float middle = std::floor((lo.y + hi.y) / 2.f);
    const int width = view.paint().count({lo.x, middle}, {hi.x, middle + 1.f}, fill, true, 20);
    EXPECT_GE(width, widest) << "the bar went back";
    widest = std::max(widest, width);
  }
  EXPECT_EQ(view.app().activeScene().name(), "Tutorial");
  EXPECT_GE(framesShown, 20) << "a third of a second at least";
  EXPECT_GT(widest, 0) << "the bar's fill was never drawn";
}

TEST(ShippedCampaign, ResetOnTheMenuKeepsTheStoneShootersValues) {
  PlayerView view("ZURA - dazevuz");
  auto& store = view.session().store();
  const char* const shooter[] = {"BestScore", "CoinsCount", "Power", "Speed"};
  for (const char* key : shooter) store.setInt(key, 42);
  store.setInt("lnumber", 3);
  store.setInt("Powercost2", 2);
  view.run(2.0);
  ASSERT_TRUE(view.tapButton("Reset"));
  view.frames(2);
  for (const char* key : shooter) EXPECT_EQ(store.getInt(key), 42) << key;
  EXPECT_FALSE(store.hasKey("lnumber"));
  EXPECT_FALSE(store.hasKey("Powercost2"));
}

TEST(ShippedCampaign, TheVolumeComesBackAsSet) {
  PlayerView view("ZURA - dazevuz");
  view.run(2.0);
  const char* path = "Canvas/Pages/Start page/Volume";
  const auto [lo, hi] = screenRect(view, path);
  const float y = (lo.y + hi.y) * 0.5f;
  view.drag({hi.x - 2.f, y}, {lo.x + 0.4f * (hi.x - lo.x), y});
  view.frames(1);
  auto* slider = view.app().find(path)->getComponent<engine::Slider>();
  const float set = slider->value();
  EXPECT_NEAR(set, 0.4f, 0.05f);
  EXPECT_NEAR(view.app().get<engine::Audio>().volume(), set, 1e-6f);

  // Away to the battle and home again.
  view.app().scenes().loadScene("Main");
  view.run(1.0);
  view.app().get<engine::Audio>().setVolume(1.f);
  view.app().scenes().loadScene("ZURA - dazevuz");
  view.run(2.0);
  slider = view.app().find(path)->getComponent<engine::Slider>();
  EXPECT_NEAR(slider->value(), set, 1e-6f);
  EXPECT_NEAR(view.app().get<engine::Audio>().volume(), set, 1e-6f);
  EXPECT_TRUE(view.pageIsPlayable("home with the volume set"));
}

// The speaker at the top right is the menu's one sound switch: a tap there mutes or unmutes,
// and its picture shows whether anything is heard (a low volume is still "on", none is "off").
TEST(ShippedCampaign, TheSpeakerSwitchesTheSoundAndShowsWhatIsHeard) {
  PlayerView view("ZURA - dazevuz");
  view.run(2.0);
  const char* speaker = "SoundButton/Button";
  const char* volume = "Canvas/Pages/Start page/Volume";
  auto shows = [&] { return view.app().find(speaker)->getComponent<engine::Image>()->sprite(); };
  auto& audio = view.app().get<engine::Audio>();
  auto& store = view.session().store();
  auto dragVolumeTo = [&](float share) {
    const auto [lo, hi] = screenRect(view, volume);
    const float y = (lo.y + hi.y) * 0.5f;
    view.drag({(lo.x + hi.x) * 0.5f, y}, {lo.x + share * (hi.x - lo.x), y});
    view.frames(1);
  };
  EXPECT_EQ(shows(), "ui_sound_on");

  dragVolumeTo(0.3f);
  EXPECT_LT(audio.volume(), 0.5f);
  EXPECT_GT(audio.volume(), 0.f);
  EXPECT_EQ(shows(), "ui_sound_on") << "a low volume is still heard";

  view.tap(view.centreOf(speaker));
  view.frames(1);
  EXPECT_TRUE(audio.paused());
  EXPECT_EQ(store.getInt("muted"), 1);
  EXPECT_EQ(shows(), "ui_sound_off");
  EXPECT_TRUE(view.pageIsPlayable("home, muted"));

  dragVolumeTo(-0.2f);  // past the track's start: no volume
  EXPECT_EQ(audio.volume(), 0.f);
  view.tap(view.centreOf(speaker));
  view.frames(1);
  EXPECT_FALSE(audio.paused());
  EXPECT_EQ(store.getInt("muted"), 0);
  EXPECT_EQ(shows(), "ui_sound_off") << "unpaused, but at no volume nothing is heard";
  dragVolumeTo(0.6f);
  EXPECT_EQ(shows(), "ui_sound_on");

  // The loading screen covers it.
  ASSERT_TRUE(view.tapButton("Start"));
  for (int i = 0; i < 20 && !activeAt(view, "Canvas/Loading"); ++i) view.frames(1);
  ASSERT_TRUE(activeAt(view, "Canvas/Loading"));
  const auto drawn = view.drawnAt(view.centreOf(speaker));
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back().rfind("Canvas/Loading", 0), 0u) << drawn.back() << " is drawn over the loading screen";
}

// At full volume the handle ends where the track ends, and a finger on any part of it moves
// the volume.
TEST(ShippedCampaign, AtFullVolumeTheSliderHandleStaysOnItsTrack) {
  PlayerView view("ZURA - dazevuz");
  view.run(2.0);
  auto* slider = view.app().find("Canvas/Pages/Start page/Volume")->getComponent<engine::Slider>();
  ASSERT_EQ(slider->value(), 1.f);
  const auto [trackLo, trackHi] = screenRect(view, "Canvas/Pages/Start page/Volume/Track");
  const auto [sliderLo, sliderHi] = screenRect(view, "Canvas/Pages/Start page/Volume");
  const auto [lo, hi] = screenRect(view, "Canvas/Pages/Start page/Volume/Handle Area/Handle");
  EXPECT_LE(hi.x, trackHi.x + 0.5f) << "the handle sticks out past the track's end";
  EXPECT_GE(lo.x, trackLo.x - 0.5f);
  EXPECT_GE(lo.y, sliderLo.y - 0.5f) << "the handle is taller than the slider a finger can press";
  EXPECT_LE(hi.y, sliderHi.y + 0.5f);
  // Pressed at its outer corner and dragged to the track's middle.
  const Vec2 corner(hi.x - 1.f, (lo.y + hi.y) * 0.5f + 0.4f * (hi.y - lo.y));
  EXPECT_EQ(view.drawnAt(corner).empty() ? "" : view.drawnAt(corner).back(), "Canvas/Pages/Start page/Volume/Handle Area/Handle");
  view.drag(corner, {(trackLo.x + trackHi.x) * 0.5f, corner.y});
  view.frames(1);
  EXPECT_NEAR(slider->value(), 0.5f, 0.05f);
}

// A player's terminal during a quarter of an hour of battles: the campaign's chatter goes to the
// debug level, which the console leaves out, and nothing goes wrong.
TEST(ShippedCampaign, AQuarterHourOfBattlesPrintsNothing) {
  const std::string cmd = std::string(ARCADE_EXE) + " --headless --scene Main --autoplay --frames 54000 --seed 1 --memory-store 2>&1 >/dev/null";
  std::string printed;
  FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) printed.append(buf, n);
  EXPECT_EQ(::pclose(p), 0);
  EXPECT_EQ(printed, "");
}

}  // namespace
