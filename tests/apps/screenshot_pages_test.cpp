// The README's screenshots show the pages they are named after: each input script of
// scripts/screenshots/, played for the frames scripts/screenshots.sh gives it, ends on its page.
// A scene whose buttons move (or whose timing changes) makes a script tap beside them; this
// says which picture went wrong before a reader sees the wrong page.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "apps/options.h"
#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "tests/support/player_view.h"

namespace {

using arcade_test::PlayerView;

// Each row drives one test run: the application starts in `scene`, `script` is played in it,
// further frames bring the run up to `frames`, and `shows` then judges the page left standing. The
// predicate's own message says what was wrong with the page, and `name` says which picture it
// belongs to.
struct Picture {
  const char* name;  // docs/screenshots/<name>.png
  const char* scene;
  const char* script;
  // The whole length of the run, with the frames the script itself takes included. The same script
  // can therefore serve two pictures: campaign_start is checked for the loading bar at 158 frames
  // and for the tutorial scene at 300.
  int frames;
  std::function<::testing::AssertionResult(PlayerView&)> shows;
};

// GoogleTest finds this by argument-dependent lookup and prints the parameter as its name instead
// of a dump of its bytes.
void PrintTo(const Picture& p, std::ostream* out) { *out << p.name; }

engine::SceneObject* find(PlayerView& view, const char* path) { return view.app().find(path); }

// The object is active and the centre of its rectangle is on the screen.
std::function<::testing::AssertionResult(PlayerView&)> onScreen(const char* path) {
  // The lookup waits until the predicate is called, after the script has run, so it searches the
  // scene the run ended in. Only the pointer `path` is captured, so the characters must outlive
  // the table; string literals do.
  return [path](PlayerView& view) -> ::testing::AssertionResult {
    const engine::SceneObject* o = find(view, path);
    if (!o || !o->activeInHierarchy()) return ::testing::AssertionFailure() << "\"" << path << "\" is not shown";
    const engine::Vec2 c = view.centreOf(*o), size = view.screenSize();
    // Only the centre counts, edges included: on the 540 by 960 screen a centre at x = 540 passes
    // and one at 541 fails, while an object partly cut off can still pass.
    if (c.x < 0 || c.y < 0 || c.x > size.x || c.y > size.y)
      return ::testing::AssertionFailure() << "\"" << path << "\" is off the screen, at " << c.x << ", " << c.y;
    return ::testing::AssertionSuccess();
  };
}

std::function<::testing::AssertionResult(PlayerView&)> texted(const char* path, std::string text) {
  return [path, text](PlayerView& view) -> ::testing::AssertionResult {
    const engine::SceneObject* o = find(view, path);
    const engine::Text* t = o && o->activeInHierarchy() ? o->getComponent<engine::Text>() : nullptr;
    // A text less than half opaque counts as not shown, so a title still fading in fails even if
    // its words are right.
    if (!t || t->drawColor().a < 0.5f) return ::testing::AssertionFailure() << "\"" << path << "\" is not shown";
    if (t->text() != text) return ::testing::AssertionFailure() << "\"" << path << "\" reads \"" << t->text() << "\", not \"" << text << "\"";
    return ::testing::AssertionSuccess();
  };
}

std::function<::testing::AssertionResult(PlayerView&)> inScene(const char* scene) {
  return [scene](PlayerView& view) -> ::testing::AssertionResult {
    if (view.app().activeScene().name() == scene) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the scene is \"" << view.app().activeScene().name() << "\", not \"" << scene << "\"";
  };
}

const char* const kCampaign = "ZURA - dazevuz";

// The pictures the autoplay players make are left out: the players check their own pages.
const Picture kPictures[] = {
    {"stone-shooter-power-tab", "StoneShooter", "shooter_power_tab", 100, texted("Canvas/Upgrade/TabsHolder/Panel/TabName", "Power")},
    {"stone-shooter-game-over", "StoneShooter", "shooter_game_over", 400, texted("Canvas/GameOver/Logo/Title", "GAME OVER")},
    {"campaign-shop", kCampaign, "campaign_shop", 230, onScreen("Canvas/Pages/Shop page/Title")},
    {"campaign-levels", kCampaign, "campaign_levels", 230, onScreen("Canvas/Pages/Level page/Title")},
    {"campaign-volume", kCampaign, "campaign_volume", 170,
     [](PlayerView& view) -> ::testing::AssertionResult {
       const engine::SceneObject* o = find(view, "Canvas/Pages/Start page/Volume");
       const engine::Slider* slider = o ? o->getComponent<engine::Slider>() : nullptr;
       // Both bounds are exclusive: a slider at 0 or still at 0.5 fails, as does a missing one.
       if (slider && slider->value() > 0.f && slider->value() < 0.5f) return ::testing::AssertionSuccess();
       return ::testing::AssertionFailure() << "the volume slider was not dragged low";
     }},
    {"campaign-muted", kCampaign, "campaign_mute", 180,
     [](PlayerView& view) -> ::testing::AssertionResult {
       const engine::SceneObject* o = find(view, "SoundButton/Button");
       const engine::Image* icon = o ? o->getComponent<engine::Image>() : nullptr;
       if (icon && icon->sprite() == "ui_sound_off") return ::testing::AssertionSuccess();
       return ::testing::AssertionFailure() << "the sound switch does not show \"off\": the tap missed it";
     }},
    {"campaign-erase-question", kCampaign, "campaign_reset", 170, onScreen("Canvas/Erase Question/Panel/Frame/Question")},
    {"campaign-loading", kCampaign, "campaign_start", 158, onScreen("Canvas/Loading/Bar")},
    {"campaign-tutorial", kCampaign, "campaign_start", 300, inScene("Tutorial")},
    {"campaign-extra-move", "Main", "battle_tower", 150, onScreen("Canvas/HUD/Close")},
    {"campaign-win", "Main", "battle_sweep", 780, onScreen("Canvas/WinPanel")},
    {"campaign-lose", "Main", "still", 2100, onScreen("Canvas/LosePanel")},
};

class ScreenshotScript : public ::testing::TestWithParam<Picture> {};

TEST_P(ScreenshotScript, EndsOnThePageItsPictureIsNamedAfter) {
  const Picture& p = GetParam();
  arcade::Options options;
  options.scene = p.scene;
  PlayerView view(options);
  view.setScreen(540, 960);  // the scripts' screen, also for one without events
  // Counting starts here, so frames that ran while the view was set up are not charged to the
  // picture.
  const int played = static_cast<int>(view.app().time().frameCount());
  view.play(std::string(ARCADE_SOURCE_DIR) + "/scripts/screenshots/" + p.script + ".json");
  // Plays what the script left over: if a picture asks for 230 frames and its script took 150, 80
  // more follow.
  view.frames(p.frames - (static_cast<int>(view.app().time().frameCount()) - played));
  EXPECT_TRUE(p.shows(view)) << "docs/screenshots/" << p.name << ".png";
}

// The suffix of a test's name may hold only letters, digits and underscores, so "campaign-shop"
// becomes "campaign_shop". Names must stay distinct after this change, since GoogleTest rejects
// duplicates.
INSTANTIATE_TEST_SUITE_P(Readme, ScreenshotScript, ::testing::ValuesIn(kPictures), [](const auto& param) {
  std::string name = param.param.name;
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
});

}  // namespace
