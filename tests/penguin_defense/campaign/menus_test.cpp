/*
 * Checks how floats become text, how the home menu's cover, pages and labels behave, and how the
 * loading screen holds, fills its bar and picks its scene. The menu fixture registers a builder
 * that runs on opening, so stored keys must be written first; the loading fixture puts its objects
 * into the launcher scene and loads on request. Sliding is checked against an exact first step,
 * then again after enough frames to settle.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/slider.h"
#include "penguin_defense/campaign/coins_manager.h"
#include "penguin_defense/campaign/loading_level.h"
#include "penguin_defense/campaign/menu_camera.h"
#include "penguin_defense/campaign/menu_manager.h"
#include "penguin_defense/campaign/menu_scene.h"
#include "penguin_defense/shared/campaign_text.h"
#include "support/campaign_fixture.h"

using namespace engine;

namespace {

TEST(CampaignText, FloatsAreWrittenShortestOrWithSevenDigits) {
  EXPECT_EQ(shortestFloat(7.f), "7");
  EXPECT_EQ(shortestFloat(0.1f), "0.1");
  EXPECT_EQ(shortestFloat(10.5f), "10.5");
  EXPECT_EQ(generalFloat(50.f), "50");
  // Seven significant digits count both sides of the point, here two before and five after; a
  // whole number such as 50 gets no trailing zeros.
  EXPECT_EQ(generalFloat(100.f / 3.f), "33.33333");
  EXPECT_EQ(generalFloat(0.45f / 0.9f * 100.f), "50");
}

struct Menu : campaign_test::CampaignApp {
  MenuScene* menu = nullptr;
  MenuCamera* camera = nullptr;
  CanvasGroup* cover = nullptr;
  SceneObject* container = nullptr;
  SceneObject *shopPose = nullptr, *levelPose = nullptr;

  Menu() {
    contents["ZURA - dazevuz"] = [this](Scene& s) {
      shopPose = &s.createObject("Shop pose");
      // The two poses lie on opposite sides, so the sign of the camera's x tells which one it
      // follows; only the level pose is turned, which makes the rotation check telling.
      shopPose->transform().setLocalPosition({10, 0, 0});
      levelPose = &s.createObject("Level pose");
      levelPose->transform().setLocalPosition({-10, 0, 0});
      levelPose->transform().setLocalEulerAngles({0, 90, 0});
      auto& cam = s.createObject("Menu camera");
      camera = &cam.addComponent<MenuCamera>();
      camera->shopwaypoint = shopPose;
      camera->levelwaypoint = levelPose;
      auto& canvas = s.createObject("Canvas", nullptr, true);
      canvas.addComponent<Canvas>();
      cover = &s.createObject("Cover", &canvas, true).addComponent<CanvasGroup>();
      container = &s.createObject("Pages", &canvas, true);
      menu = &s.createObject("Menu").addComponent<MenuScene>();
      menu->menucontainer = container;
      s.createObject("scoretext", &canvas, true).addComponent<Text>();
      s.createObject("Leveltext", &canvas, true).addComponent<Text>();
      s.createObject("Manager").addComponent<MenuManager>();
    };
  }
  void openMenu() {
    app.scenes().loadNow("ZURA - dazevuz");
    frames(1);
  }
  // A missing object or Text yields a marker with the name, so a failed comparison says which
  // label was absent instead of crashing.
  std::string labelText(const char* name) const {
    SceneObject* o = app.find(name);
    Text* t = o ? o->getComponent<Text>() : nullptr;
    return t ? t->text() : "<no label " + std::string(name) + ">";
  }
  float x() const { return container->rectTransform()->anchoredPosition().x; }
};

TEST_F(Menu, TheCoverFadesOutOverTwoSeconds) {
  openMenu();
  EXPECT_NEAR(cover->alpha(), 1.f, 0.01f);
  runUntil(1.0);
  EXPECT_NEAR(cover->alpha(), 0.5f, 0.01f);
  runUntil(2.1);
  // At or below zero, so a last step slightly past the end is accepted.
  EXPECT_LE(cover->alpha(), 0.f);
}

TEST_F(Menu, PagesSlideAFifthOfTheWayPerFrameAndTheCameraFollows) {
  openMenu();
  menu->OnThematique();
  EXPECT_TRUE(hasDebug("hhhhhhh :) "));
  frames(1);
  // Each frame covers a fifth of what is left: 432 of 2160 first, then 345.6 of the remaining
  // 1728. After 120 frames the rest is far below the tolerance.
  EXPECT_FLOAT_EQ(x(), 2160.f * 0.2f);
  EXPECT_FLOAT_EQ(camera->transform().localPosition().x, 10.f * 0.2f);
  frames(120);
  EXPECT_NEAR(x(), 2160.f, 0.01f);
  menu->OnHelp();  // straight from page 2 to page 1
  EXPECT_TRUE(hasDebug("yes yes "));
  frames(1);
  // The way from 2160 to -2160 is 4320 long, so the first step is 864 and leaves x at 1296.
  EXPECT_FLOAT_EQ(x(), 2160.f - 4320.f * 0.2f);
  frames(120);
  EXPECT_NEAR(x(), -2160.f, 0.01f);
  EXPECT_NEAR(camera->transform().localPosition().x, -10.f, 1e-3f);
  EXPECT_NEAR(camera->transform().localEulerAngles().y, 90.f, 0.01f);
  menu->Onback();
  frames(120);
  EXPECT_NEAR(x(), 0.f, 0.01f);
  EXPECT_NEAR(camera->transform().localPosition().x, 0.f, 1e-3f);
}

TEST_F(Menu, EnteringTheMenuClearsTheBattleCountersOnly) {
  // All four values differ from zero, so a key that was kept cannot be mistaken for one that was
  // cleared.
  store->setInt("score", 40);
  store->setFloat("kill", 3.f);
  store->setInt("lnumber", 2);
  store->setInt("Powercost", 1);
  openMenu();
  EXPECT_FALSE(store->hasKey("score"));
  EXPECT_FALSE(store->hasKey("kill"));
  EXPECT_EQ(labelText("Leveltext"), "2");
  EXPECT_EQ(labelText("scoretext"), "0");
  EXPECT_EQ(store->getInt("Powercost"), 1);
  auto* manager = app.findObjectOfType<MenuManager>();
  ASSERT_NE(manager, nullptr);
  manager->startGame();  // opens the battle, not a scene without a name
  frames(1);              // scene changes happen at the end of a frame
  EXPECT_EQ(opened["Main"], 1);
}

// Notes the loading display late in every frame, after routines and before the scene change.
struct DisplayWatch : System {
  Ref<Slider> bar;
  Ref<Text> percent;
  std::vector<std::pair<float, std::string>> shown;
  void onTweens(Application&) override {
    // Records one entry per frame, repeats included; a frame with either reference unset adds
    // nothing.
    if (bar && percent) shown.emplace_back(bar->value(), percent->text());
  }
};

struct Loading : campaign_test::CampaignApp {
  loadingLevel* loader = nullptr;
  SceneObject* panel = nullptr;
  Slider* bar = nullptr;
  Text* percent = nullptr;
  DisplayWatch* watch = nullptr;
  double shownFor = 0.0;  // seconds from the call to the scene switched in

  Loading() {
    panel = &app.createObject("Loading panel", nullptr, true);
    bar = &app.createObject("Bar", panel, true).addComponent<Slider>();
    percent = &app.createObject("Percent", panel, true).addComponent<Text>();
    loader = &addConfigured<loadingLevel>(object("Loader"), [&](loadingLevel& l) {
      l.panelLoding = panel;
      l.slid = bar;
      l.progressText = percent;
    });
    // Lets the loader start and hide its panel before the watch exists, so the record begins
    // empty.
    frames(1);
    watch = &app.emplace<DisplayWatch>();
    watch->bar = bar;
    watch->percent = percent;
  }
  void load() {
    const double start = app.time().timePrecise();
    loader->loadlevel();
    // Stops once the launcher is no longer the active scene; the cap of 60 frames keeps a load
    // that never finishes from hanging the test.
    for (int i = 0; i < 60 && app.activeScene().name() == "Launcher"; ++i) frames(1);
    shownFor = app.time().timePrecise() - start;
  }
};

TEST_F(Loading, WithoutAStoredLevelTheTutorialOpensAndTheBarFollowsTheLoad) {
  EXPECT_FALSE(panel->activeSelf());
  load();
  EXPECT_EQ(opened["Tutorial"], 1);
  EXPECT_GE(shownFor, loadingLevel::kShownBeforeLoad) << "the screen stays long enough to be seen";
  // The extra 0.2 s leaves room for the frames of the load itself after the hold.
  EXPECT_LT(shownFor, loadingLevel::kShownBeforeLoad + 0.2);
  // The engine reports 0 until the scene is read, then 0.3, 0.6 and 0.9 (built, waiting to be
  // switched in); in the frame it is done the scene goes.
  const std::vector<std::pair<float, std::string>> expected = {
      {0.f, "0%"}, {0.3f / 0.9f, "33.33334%"}, {0.6f / 0.9f, "66.66667%"}, {1.f, "100%"}};
  // The screen holds 0% while it is shown before the load: one entry per value shown.
  auto shown = watch->shown;
  // Merges only neighbouring repeats, so a bar that went back would leave an extra entry and fail
  // the size check.
  shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
  ASSERT_EQ(shown.size(), expected.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_NEAR(shown[i].first, expected[i].first, 1e-6f) << i;
    // The text must match to the last digit, including the rounding of 0.3 / 0.9 to 33.33334.
    EXPECT_EQ(shown[i].second, expected[i].second) << i;
  }
}

// The screen's hold counts real seconds: a clock paused by a menu does not hold the load.
TEST_F(Loading, APausedClockDoesNotHoldTheLoad) {
  app.time().setTimeScale(0.f);
  // Taken from the unscaled clock, because shownFor uses the scaled one, which stands still here.
  const double start = app.time().unscaledTimePrecise();
  load();
  EXPECT_EQ(opened["Tutorial"], 1);
  EXPECT_GE(app.time().unscaledTimePrecise() - start, loadingLevel::kShownBeforeLoad);
  app.time().setTimeScale(1.f);
}

TEST_F(Loading, AfterANewCampaignTheBattleOpens) {
  store->setInt("gamelevel", 1);
  frames(1);
  load();
  EXPECT_EQ(opened["Main"], 1);
  // Asked with count, since indexing the map would insert the missing entry.
  EXPECT_EQ(opened.count("Tutorial"), 0u);
}

}  // namespace
