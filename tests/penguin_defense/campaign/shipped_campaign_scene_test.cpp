// The campaign as it ships, met as a player meets it: the home menu's pages, the tutorial and the
// battle checked on screen; towers, buttons and the slider reached by touches at the screen
// points where they are drawn; bars and the loading screen measured in the painted pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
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
#include "penguin_defense/campaign/enemy_health_bar.h"
#include "penguin_defense/campaign/menu_manager.h"
#include "penguin_defense/combat/enemy_manager.h"
#include "penguin_defense/combat/keep_in_sight.h"
#include "penguin_defense/combat/towers.h"
#include "penguin_defense/shared/pengwin_health.h"
#include "tests/support/coin_flight.h"
#include "tests/support/player_view.h"
#include "tests/support/process.h"

namespace {

using arcade_test::Picture;
using arcade_test::PlayerView;
using arcade_test::Rgba;
using engine::Vec2;

// The battle display's bars are shaded drawings (a light top, a darker foot, tinted by the
// scene): a fill is told by the channel that leads the other two, not by one exact colour.
enum class Hue { Red, Green };
bool ofHue(Rgba c, Hue hue) {
  const int lead = hue == Hue::Red ? c.r : c.g;
  const int others = hue == Hue::Red ? std::max(c.g, c.b) : std::max(c.r, c.b);
  return lead > 60 && lead * 2 > others * 3;
}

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

// How many pixels of a shaded bar are its fill, told by its hue, read along a row near its
// bottom edge (its label is written over the middle).
int fillWidth(PlayerView& view, const char* path, Hue hue) {
  const auto [lo, hi] = screenRect(view, path);
  const float y = lo.y + 3.f;
  const Picture& picture = view.paint();
  int n = 0;
  for (float x = std::floor(lo.x) + 0.5f; x < hi.x; x += 1.f) n += ofHue(picture.at({x, y}), hue);
  return n;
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
  // Each step of its script a moment after it begins (thunder, barrage, mine, the upgrade, the
  // principal shooter handed back), then its end.
  double at = 1.0;
  for (const double step : {6.5, 8.8, 11.8, 25.5, 27.5, 29.0}) {
    view.run(step - at);
    at = step;
    EXPECT_TRUE(view.pageIsPlayable("tutorial at " + std::to_string(static_cast<int>(step * 10)) + " tenths"));
  }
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

    ASSERT_TRUE(view.tapButton("Done"));
    view.frames(1);
    EXPECT_EQ(tower->firepoint_index, 0);
    EXPECT_FALSE(activeAt(view, "Canvas/HUD/Close"));
    EXPECT_FALSE(activeAt(view, "Canvas/HUD/Arrow"));
  }
}

TEST_F(Battle, TheHealthBarShrinksAsThePenguinIsHitTheKillBarGrowsWithKillsAndTheLossIsPlayable) {
  view.run(0.5);
  const int fullHealth = fillWidth(view, "Canvas/HUD/HealthBar", Hue::Green);
  const auto [lo, hi] = screenRect(view, "Canvas/HUD/HealthBar");
  EXPECT_GT(fullHealth, 0.9f * (hi.x - lo.x));
  EXPECT_EQ(fillWidth(view, "Canvas/HUD/KillBar", Hue::Red), 0);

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
    const int kills = fillWidth(view, "Canvas/HUD/KillBar", Hue::Red);
    EXPECT_GE(kills, lastKills);
    grew |= kills > lastKills;
    lastKills = kills;
  }
  ASSERT_LT(health->cur_health, before);
  EXPECT_TRUE(grew) << "the kill bar never grew; kills stored: " << store.getFloat("kill");
  const int hurt = fillWidth(view, "Canvas/HUD/HealthBar", Hue::Green);
  EXPECT_LT(hurt, fullHealth);
  EXPECT_NEAR(hurt, fullHealth * health->cur_health / health->max_health, 0.03f * fullHealth);

  // Still nobody defends: the battle is lost, and its panel is as playable as the rest.
  auto* controller = view.app().findObjectOfType<CoinsManager>();
  ASSERT_NE(controller, nullptr);
  for (int i = 0; i < 60 * 120 && !controller->hasLost(); ++i) view.frames(1);
  ASSERT_TRUE(controller->hasLost());
  view.run(0.5);  // the panel has popped in
  EXPECT_TRUE(view.pageIsPlayable("defeat"));
  EXPECT_EQ(fillWidth(view, "Canvas/HUD/HealthBar", Hue::Green), 0);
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
  const engine::SceneObject* panel = view.app().find("Canvas/WinPanel/Frame");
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

// How a battle ends, as its own per-frame checks find it: the kill count stored at the
// objective, or the penguin's health gone.
enum class Outcome { Won, Lost };
void endBattle(PlayerView& view, Outcome outcome) {
  if (outcome == Outcome::Won) {
    auto* objective = view.app().findObjectOfType<EnemyHealthBar>();
    ASSERT_NE(objective, nullptr);
    view.session().store().setFloat("kill", objective->max_health);
  } else {
    auto* health = view.app().findObjectOfType<PengwinHealth>();
    ASSERT_NE(health, nullptr);
    health->cur_health = 0.f;
  }
  view.run(0.6);  // the panel has popped in
}

struct PanelCase {
  Outcome outcome;
  const char* page;
  const char* panel;
  std::vector<std::pair<const char*, const char*>> rows;  // label, number
  std::vector<const char*> buttons;
};
const std::vector<PanelCase>& panelCases() {
  static const std::vector<PanelCase> cases = {
      {Outcome::Won, "victory", "Canvas/WinPanel/Frame", {{"KillsLabel", "WinTarget"}, {"EarnedLabel", "WinEarned"}, {"CoinsLabel", "WinCoins"}}, {"NextButton", "HomeButton"}},
      {Outcome::Lost, "defeat", "Canvas/LosePanel/Frame", {{"KillsLabel", "LoseTarget"}, {"EarnedLabel", "LoseEarned"}, {"CoinsLabel", "LoseCoins"}},
       {"RetryButton", "HomeButton", "ResetButton"}},
  };
  return cases;
}
std::string under(const char* panel, const char* child) { return std::string(panel) + "/" + child; }

// A panel that is up takes every tap: the weapon and upgrade buttons behind it stay where the
// player saw them, and a tap there buys and fires nothing.
TEST(BattlePanels, APanelThatIsUpTakesTheTapsMeantForTheButtonsBehindIt) {
  for (const PanelCase& c : panelCases()) {
    SCOPED_TRACE(c.page);
    PlayerView view("Main");
    view.session().store().setInt("score", 500);
    view.run(0.5);
    std::vector<Vec2> behind;
    for (const char* b : {"ThunderButton", "MineButton", "BarrageButton", "B1", "B2", "B3", "B4"})
      behind.push_back(view.centreOf(std::string("Canvas/HUD/") + b));
    endBattle(view, c.outcome);
    ASSERT_TRUE(activeAt(view, c.panel));
    EXPECT_TRUE(view.pageIsPlayable(c.page));
    for (const Vec2& at : behind) {
      view.tap(at);
      view.frames(2);
    }
    EXPECT_EQ(view.session().store().getInt("score"), 500) << "a weapon or an upgrade was bought through the panel";
    EXPECT_FALSE(activeAt(view, "Extra Weapon/Thunder"));
    EXPECT_TRUE(view.app().findAllWithTag("bomb").empty());
  }
}

// The panel shows what the level earned: the coins its kills paid, apart from the balance
// carried in and what was spent on the way.
TEST(BattlePanels, ShowTheCoinsTheLevelsKillsEarnedBesideTheBalance) {
  PlayerView view("Main");
  view.session().store().setInt("score", 500);
  for (int i = 0; i < 600 && view.app().findAllWithTag("Enemy").size() < 2; ++i) view.frames(1);
  const auto field = view.app().findAllWithTag("Enemy");
  ASSERT_GE(field.size(), 2u);
  for (size_t i = 0; i < 2; ++i) field[i]->getComponent<EnemyManager>()->Hurtenemy(1e6f);
  view.frames(1);
  ASSERT_EQ(view.session().store().getInt("score"), 508);
  view.tap(view.centreOf("Canvas/HUD/B1"));
  view.frames(2);
  ASSERT_EQ(view.session().store().getInt("score"), 488) << "the first upgrade was bought";
  endBattle(view, Outcome::Lost);  // a win here would set the kill count to the objective
  EXPECT_EQ(textAt(view, "Canvas/LosePanel/Frame/LoseEarned"), "+8");
  EXPECT_EQ(textAt(view, "Canvas/LosePanel/Frame/LoseCoins"), "488");
  EXPECT_TRUE(view.pageIsPlayable("defeat with coins earned"));
}

// The panel's drawing (assets/sprites/campaign_panel.svg, 800 x 900 from its top-left corner):
// the inside of its rim and its lighter header box.
struct DrawingBox {
  float left, top, right, bottom;
};
constexpr DrawingBox kPanelInside{52.f, 28.f, 748.f, 824.f};
constexpr DrawingBox kPanelHeader{72.f, 44.f, 728.f, 331.f};
std::pair<Vec2, Vec2> onPanelDrawing(PlayerView& view, const std::string& frame, DrawingBox b) {
  const auto [lo, hi] = screenRect(view, frame.c_str());
  const Vec2 size = hi - lo;
  return {{lo.x + b.left / 800.f * size.x, hi.y - b.bottom / 900.f * size.y}, {lo.x + b.right / 800.f * size.x, hi.y - b.top / 900.f * size.y}};
}
bool within(std::pair<Vec2, Vec2> inner, std::pair<Vec2, Vec2> outer) {
  return inner.first.x >= outer.first.x && inner.first.y >= outer.first.y && inner.second.x <= outer.second.x && inner.second.y <= outer.second.y;
}

// Each panel reads as the player expects: the title and level in the header, the rows below it
// with a space between each label and its number, and every button inside the rim.
TEST(BattlePanels, KeepTheirRowsOutOfTheHeaderASpaceBeforeEachNumberAndTheirButtonsInsideTheRim) {
  for (const PanelCase& c : panelCases()) {
    SCOPED_TRACE(c.page);
    PlayerView view("Main");
    view.run(0.5);
    endBattle(view, c.outcome);
    const auto header = onPanelDrawing(view, c.panel, kPanelHeader);
    const auto rim = onPanelDrawing(view, c.panel, kPanelInside);
    EXPECT_TRUE(within(screenRect(view, under(c.panel, "Title").c_str()), header));
    const Picture& picture = view.paint();
    for (const auto& [label, number] : c.rows) {
      SCOPED_TRACE(label);
      const auto [lo, hi] = screenRect(view, under(c.panel, label).c_str());
      EXPECT_LE(hi.y, header.first.y) << "the row crosses the header box";
      // The label is drawn gold, the number white: the last gold column and the first white one.
      const auto [numberLo, numberHi] = screenRect(view, under(c.panel, number).c_str());
      int lastGold = -1, firstWhite = 1 << 20;
      for (int x = static_cast<int>(lo.x); x < static_cast<int>(numberHi.x); ++x)
        for (float y = lo.y + 0.3f * (hi.y - lo.y); y < hi.y - 0.3f * (hi.y - lo.y); y += 1.f) {
          const Rgba p = picture.at({x + 0.5f, y});
          if (p.r > 200 && p.g > 150 && p.b < 140) lastGold = std::max(lastGold, x);
          if (p.r > 200 && p.g > 200 && p.b > 200) firstWhite = std::min(firstWhite, x);
        }
      ASSERT_GE(lastGold, 0) << "no label drawn";
      ASSERT_LT(firstWhite, 1 << 20) << "no number drawn";
      // A space is about a quarter of the font's size.
      const auto* text = view.app().find(under(c.panel, label))->getComponent<engine::Text>();
      const float space = 0.2f * static_cast<float>(text->fontSize) * (hi.y - lo.y) / text->rectTransform()->rect().size.y;
      EXPECT_GE(static_cast<float>(firstWhite - lastGold - 1), space) << "\"" << textAt(view, under(c.panel, number).c_str()) << "\" touches its label";
    }
    for (const char* button : c.buttons)
      EXPECT_TRUE(within(screenRect(view, under(c.panel, button).c_str()), rim)) << button << " crosses the panel's rim";
  }
}

// The enemies' way from each spawner to the defender line is seen whole, under no part of the
// display (the top bar, the tutorial's instruction); the penguin is on the screen and in sight at
// either end of the line's drag.
TEST(ShippedCampaign, TheEnemiesWayIsInSightAndSoIsThePenguinAtEitherEndOfTheLine) {
  for (const char* scene : {"Main", "Tutorial"}) {
    SCOPED_TRACE(scene);
    PlayerView view(scene);
    view.run(1.0);
    engine::SceneObject* line = view.app().find("PLAYER DEF P");
    ASSERT_NE(line, nullptr);
    const auto spawners = view.app().findAllWithTag("spawn");
    ASSERT_FALSE(spawners.empty());
    const Vec2 size = view.screenSize();
    for (const engine::SceneObject* spawner : spawners) {
      const engine::Vec3 from = spawner->transform().position();
      const engine::Vec3 to(from.x, from.y, line->transform().position().z);
      for (float t = 0.f; t <= 1.001f; t += 0.1f) {
        const Vec2 at = view.screenOfWorld(from + (to - from) * t);
        EXPECT_TRUE(at.x > 0 && at.y > 0 && at.x < size.x && at.y < size.y) << spawner->path() << " at " << t << " is off the screen";
        for (const std::string& over : view.drawnAt(at))
          EXPECT_NE(over.rfind("Canvas/", 0), 0u) << spawner->path() << " at " << t << " of the way lies under " << over;
      }
    }
    for (const float dx : {-400.f, 800.f}) {
      const Vec2 from(size.x * 0.5f, size.y * 0.6f);
      view.drag(from, from + Vec2(dx, 0.f));
      engine::SceneObject* penguin = view.app().find("PLAYER DEF P/Penguin1");
      ASSERT_NE(penguin, nullptr);
      const Vec2 at = view.screenOfWorld(penguin->transform().position() + engine::Vec3(0.f, 0.2f, 0.f));
      EXPECT_TRUE(at.x > 0.04f * size.x && at.x < 0.96f * size.x) << "the line at " << line->transform().position().x;
      const Rgba back = view.paint().at(at);
      EXPECT_LT(back.brightness(), 300) << "the penguin's dark back is hidden at " << line->transform().position().x << ": " << back.r
                                        << " " << back.g << " " << back.b;
    }
  }
}

// An enemy's hit points read from where it appears: their figures at least an 80th of the
// screen's height.
// The first enemy of the battle, within 10 s; nullptr when none came.
engine::SceneObject* firstEnemy(PlayerView& view) {
  for (int i = 0; i < 60 * 10; ++i) {
    view.frames(1);
    const auto field = view.app().findAllWithTag("Enemy");
    if (!field.empty()) return field.front();
  }
  return nullptr;
}

TEST_F(Battle, AnEnemysHitPointsAreReadableWhereItAppears) {
  engine::SceneObject* enemy = firstEnemy(view);
  ASSERT_NE(enemy, nullptr) << "no enemy in 10 s";
  engine::Text* label = nullptr;
  for (engine::Text* t : enemy->getComponentsInChildren<engine::Text>()) label = t;
  ASSERT_NE(label, nullptr);
  const auto [lo, hi] = screenRect(view, label->object().path().c_str());
  const float figures = (hi.y - lo.y) * static_cast<float>(label->fontSize) / label->rectTransform()->rect().size.y;
  EXPECT_GE(figures, view.screenSize().y / 80.f) << "\"" << label->text() << "\"";
}

// An enemy whose place cuts it at a side of the screen is drawn inside the screen: its model
// and its hit points shift in until they touch that side, while the enemy itself (its body,
// what the rules move and hit) stays where it is. Back in the middle, its drawing is where
// the scene put it.
TEST_F(Battle, AnEnemyAtASideOfTheScreenIsDrawnInsideItAndStaysWhereTheRulesPutIt) {
  engine::SceneObject* enemy = firstEnemy(view);
  ASSERT_NE(enemy, nullptr) << "no enemy in 10 s";
  const auto* keep = enemy->getComponent<KeepInSight>();
  ASSERT_NE(keep, nullptr);
  engine::SceneObject* model = enemy->findChild("Model");
  engine::SceneObject* health = enemy->findChild("Health");
  ASSERT_TRUE(model && health);
  const float width = view.screenSize().x;
  for (const float side : {0.f, width}) {
    SCOPED_TRACE(side);
    // Put the enemy where the side of the screen runs through its centre.
    engine::Vec3 at = enemy->transform().position();
    const auto screenX = [&](const engine::Vec3& p) { return view.screenOfWorld(p).x; };
    const float step = side == 0.f ? -0.05f : 0.05f;
    for (int i = 0; i < 2000 && (side == 0.f ? screenX(at) > side : screenX(at) < side); ++i) at.x += step;
    enemy->transform().setPosition(at);
    view.frames(1);
    const engine::Vec3 body = enemy->transform().position();
    const engine::Vec3 drawnAt = model->transform().position();
    const float half = screenX(drawnAt + engine::Vec3(keep->reach, 0.f, 0.f)) - screenX(drawnAt);
    ASSERT_GT(half, 1.f);
    EXPECT_NEAR(std::abs(screenX(body) - side), 0.f, half) << "the enemy itself was moved in";
    if (side == 0.f)
      EXPECT_GE(screenX(drawnAt) - half, -1.f) << "its drawing is cut at the left";
    else
      EXPECT_LE(screenX(drawnAt) + half, width + 1.f) << "its drawing is cut at the right";
    EXPECT_NEAR(health->transform().position().x - body.x, drawnAt.x - body.x, 1e-3f) << "its hit points left it behind";
  }
  engine::Vec3 middle = enemy->transform().position();
  middle.x = 0.f;
  enemy->transform().setPosition(middle);
  view.frames(1);
  EXPECT_LT(glm::length(model->transform().localPosition()), 1e-4f) << "its drawing stayed shifted";
}

// Each block of the tutorial's barrage is drawn whole: where the floor showed before it came,
// its block shows.
TEST(ShippedCampaign, EveryBarrageBlockOfTheTutorialIsDrawnWhole) {
  PlayerView view("Tutorial");
  view.run(1.0);
  SDL_Surface* painted = view.paint().surface();
  const Picture before(frontend::SurfacePtr(SDL_ConvertSurface(painted, painted->format, 0)));
  std::vector<engine::SceneObject*> blocks;
  for (int i = 0; i < 60 * 15 && blocks.empty(); ++i) {
    view.frames(1);
    for (engine::SceneObject* o : view.app().findAllWithTag("bb"))
      if (!o->rectTransform()) blocks.push_back(o);
  }
  ASSERT_EQ(blocks.size(), 5u) << "the barrage never came";
  view.frames(2);
  const Picture& after = view.paint();
  for (const engine::SceneObject* block : blocks) {
    SCOPED_TRACE(block->path());
    for (const engine::Vec3 corner : {engine::Vec3(-0.4f, -0.3f, -0.3f), engine::Vec3(0.4f, -0.3f, -0.3f), engine::Vec3(0.f, 0.3f, 0.f)}) {
      const Vec2 at = view.screenOfWorld(block->transform().position() + corner);
      EXPECT_FALSE(arcade_test::near(after.at(at), before.at(at), 20)) << "the floor shows through the block at " << corner.x << " " << corner.y;
    }
  }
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
// Each upgrade button shows which tower it upgrades and for how much: the tower drawn in the
// colour of the model it shows, the upgrade arrow and the price on a coin. A purchase by a tap
// on the button repaints the tower's picture in its new model's colour with the next price;
// at the last level the price reads "MAX" alone.
TEST_F(Battle, EachUpgradeButtonShowsItsTowerInItsColourAndThePriceOnACoin) {
  view.session().store().setInt("score", 5000);
  view.run(1.0);
  // A point on the picture's body (campaign_tower.svg: 55 % across, 68 % down).
  const auto bodyColour = [&](const std::string& button) {
    const auto [lo, hi] = screenRect(view, (button + "/Tower").c_str());
    return view.paint().at({lo.x + 0.55f * (hi.x - lo.x), hi.y - 0.68f * (hi.y - lo.y)});
  };
  const auto leads = [](int lead, int other1, int other2) { return lead > other1 + 40 && lead > other2 + 20; };
  const char* const towers[] = {"PLAYER DEF P/Player", "PLAYER DEF P/Tower2", "PLAYER DEF P/Tower3", "PLAYER DEF P/Tower4"};
  for (int i = 0; i < 4; ++i) {
    const std::string button = "Canvas/HUD/B" + std::to_string(i + 1);
    SCOPED_TRACE(button);
    const auto* tower = view.app().find(towers[i])->getComponent<DefenderTower>();
    ASSERT_NE(tower, nullptr);
    const auto widgets = view.visibleWidgets();
    const auto shown = std::find_if(widgets.begin(), widgets.end(), [&](const PlayerView::Widget& w) { return w.path == button; });
    ASSERT_NE(shown, widgets.end()) << "the button is not on the page";
    EXPECT_EQ(shown->label, std::to_string(tower->powercost[0]));
    Rgba c = bodyColour(button);
    EXPECT_TRUE(leads(c.b, c.r, c.g)) << "a level-0 tower is blue: " << c.r << "," << c.g << "," << c.b;
    EXPECT_TRUE(activeAt(view, (button + "/Upgrade").c_str()));
    EXPECT_TRUE(activeAt(view, (button + "/Coin").c_str()));

    view.tap(view.centreOf(button));
    view.frames(2);
    ASSERT_EQ(tower->modelIndex(), 1);
    EXPECT_EQ(textAt(view, (button + "/" + tower->names().priceLabel).c_str()), std::to_string(tower->powercost[1]));
    c = bodyColour(button);
    EXPECT_TRUE(leads(c.g, c.r, c.b)) << "a level-1 tower is green: " << c.r << "," << c.g << "," << c.b;

    for (int taps = 0; taps < 8 && tower->hasNextLevel(); ++taps) {
      view.tap(view.centreOf(button));
      view.frames(2);
    }
    ASSERT_FALSE(tower->hasNextLevel());
    view.frames(1);
    EXPECT_EQ(textAt(view, (button + "/" + tower->names().priceLabel).c_str()), "MAX");
    EXPECT_FALSE(activeAt(view, (button + "/Upgrade").c_str()));
    EXPECT_FALSE(activeAt(view, (button + "/Coin").c_str()));
  }
  EXPECT_TRUE(view.pageIsPlayable("battle, every tower at its last level"));
}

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
  arcade_test::expectCoinFliesToTheCounter(view, *flight, *icon, step);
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

// Every stored value, one "key=value" a line, for comparing whole stores.
std::string storeListing(const engine::SettingsStore& store) {
  std::string out;
  for (const auto& e : store.entries())
    out += e.key + "=" + (e.isFloat ? std::to_string(e.floatValue) : std::to_string(e.intValue)) + "\n";
  return out;
}

// A campaign well under way, and the stone shooter's values beside it.
void fillStore(engine::SettingsStore& store) {
  for (const char* key : {"BestScore", "CoinsCount", "Power", "Speed"}) store.setInt(key, 42);
  store.setInt("lnumber", 3);
  store.setInt("levelindex", 3);
  store.setInt("Powercost2", 2);
  store.setInt("score", 120);
}

// The two buttons that erase the campaign's progress ask first. One tap erases nothing and
// asks; No leaves every key as it was; Yes erases exactly what the button erased at once
// before (the erase it runs, called straight, on a store filled alike), and the stone
// shooter's values stay.
struct EraseCase {
  const char* page;
  const char* scene;
  const char* button;                         // its label
  std::function<void(PlayerView&)> reach;     // to the page that shows it
  std::function<void(PlayerView&)> eraseNow;  // what the button ran before it asked
};
TEST(ShippedCampaign, ResetAndNewCampaignAskBeforeErasingAndYesErasesWhatTheyErased) {
  const auto toDefeat = [](PlayerView& v) {
    v.run(0.5);
    endBattle(v, Outcome::Lost);
  };
  const EraseCase cases[] = {
      {"menu", "ZURA - dazevuz", "Reset", [](PlayerView& v) { v.run(2.0); },
       [](PlayerView& v) { v.app().findObjectOfType<MenuManager>()->resetgame(); }},
      {"defeat", "Main", "New campaign", toDefeat, [](PlayerView& v) { v.app().findObjectOfType<CoinsManager>()->battle(); }},
  };
  for (const EraseCase& c : cases) {
    SCOPED_TRACE(c.page);
    PlayerView expected(c.scene);
    fillStore(expected.session().store());
    c.reach(expected);
    c.eraseNow(expected);
    expected.frames(2);

    PlayerView view(c.scene);
    auto& store = view.session().store();
    fillStore(store);
    c.reach(view);
    const std::string before = storeListing(store);

    ASSERT_TRUE(view.tapButton(c.button));
    view.frames(2);
    EXPECT_EQ(storeListing(store), before) << "one tap erased something";
    EXPECT_TRUE(activeAt(view, "Canvas/Erase Question/Panel"));
    EXPECT_TRUE(view.pageIsPlayable(std::string(c.page) + " erase question"));
    EXPECT_EQ(textAt(view, "Canvas/Erase Question/Panel/Frame/Question"), "Erase the campaign's progress?");

    ASSERT_TRUE(view.tapButton("No"));
    view.frames(2);
    EXPECT_EQ(storeListing(store), before) << "No changed a key";
    EXPECT_FALSE(activeAt(view, "Canvas/Erase Question/Panel"));
    EXPECT_EQ(view.app().activeScene().name(), c.scene);

    ASSERT_TRUE(view.tapButton(c.button));
    view.frames(2);
    ASSERT_TRUE(view.tapButton("Yes"));
    view.frames(2);
    EXPECT_EQ(storeListing(store), storeListing(expected.session().store()));
    EXPECT_EQ(view.app().activeScene().name(), expected.app().activeScene().name());
    for (const char* key : {"BestScore", "CoinsCount", "Power", "Speed"}) EXPECT_EQ(store.getInt(key), 42) << key;
    EXPECT_FALSE(store.hasKey("lnumber"));
    EXPECT_FALSE(store.hasKey("Powercost2"));
  }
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
  auto shows = [&]() -> std::string {
    const engine::SceneObject* button = view.app().find(speaker);
    const engine::Image* image = button ? button->getComponent<engine::Image>() : nullptr;
    return image ? image->sprite() : "(no speaker)";
  };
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
  arcade_test::Process p(ARCADE_EXE, {"--headless", "--scene", "Main", "--autoplay", "--frames", "54000", "--seed", "1", "--memory-store"});
  EXPECT_EQ(p.finish(), 0);
  const std::string& printed = p.err;
  EXPECT_EQ(printed, "");
}

}  // namespace
