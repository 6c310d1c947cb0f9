// The on-screen way back, on every page of both games as they ship, at 9:16 and 9:22: it sits
// where its contract says, covers no control of the games, draws only inside its rectangle,
// and a tap on it returns to the launcher, where it is not shown.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "apps/back_control.h"
#include "apps/launcher.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_geometry.h"
#include "stone_shooter/game/game_manager.h"
#include "tests/support/player_view.h"
#include "tests/support/process.h"

namespace {

using arcade_test::PlayerView;
using engine::Vec2;

struct Box {
  Vec2 lo{0.f}, hi{0.f};  // screen pixels, origin bottom-left
  bool overlaps(const Box& o) const { return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y; }
};

Box screenBox(const engine::SceneObject& o) {
  const auto quad = o.rectTransform() ? engine::screenCorners(*o.rectTransform()) : std::nullopt;
  if (!quad) return {};
  Box b{(*quad)[0], (*quad)[0]};
  for (const Vec2& p : *quad) {
    b.lo = glm::min(b.lo, p);
    b.hi = glm::max(b.hi, p);
  }
  return b;
}

// The rectangle of the contract on a 1080-wide screen of this height, from its top-left corner:
// in the band above the games' 1080 x 1920 frame where it fits, else in the frame below its top.
Box expectedBox(float height) {
  const float scale = std::sqrt(height / 1920.f);
  const float band = (height / scale - 1920.f) / 2.f;
  const float top = band >= 136.f ? (band - 104.f) / 2.f : band + 320.f;
  const float left = 16.f * scale, size = 104.f * scale;
  return {{left, height - (top * scale) - size}, {left + size, height - top * scale}};
}

struct Page {
  const char* name;
  const char* scene;
  std::function<void(PlayerView&)> reach;
};

const std::vector<Page>& pages() {
  static const std::vector<Page> list = {
      {"shooter menu", "StoneShooter", [](PlayerView& v) { v.run(1.5); }},
      {"shooter play", "StoneShooter",
       [](PlayerView& v) {
         v.run(1.5);
         v.press({v.screenSize().x * 0.5f, v.screenSize().y * 0.55f});
         v.run(1.0);
       }},
      {"shooter game over", "StoneShooter",
       [](PlayerView& v) {
         v.run(1.5);
         v.tap({v.screenSize().x * 0.5f, v.screenSize().y * 0.55f});
         for (int i = 0; i < 60 * 120 && !Quarrix::GameManager::IsGameFinished(); ++i) v.frames(1);
         ASSERT_TRUE(Quarrix::GameManager::IsGameFinished());
         v.run(1.5);
       }},
      {"campaign home", "ZURA - dazevuz", [](PlayerView& v) { v.run(2.0); }},
      {"campaign shop", "ZURA - dazevuz",
       [](PlayerView& v) {
         v.run(2.0);
         ASSERT_TRUE(v.tapButton("Shop"));
         v.run(1.5);
       }},
      {"campaign levels", "ZURA - dazevuz",
       [](PlayerView& v) {
         v.run(2.0);
         ASSERT_TRUE(v.tapButton("Levels"));
         v.run(1.5);
       }},
      {"battle", "Main", [](PlayerView& v) { v.run(2.0); }},
      {"tutorial", "Tutorial", [](PlayerView& v) { v.run(1.0); }},
  };
  return list;
}

TEST(BackControl, OnEveryPageOfBothGamesItTakesItsPlaceCoversNoControlAndDrawsOnlyThere) {
  for (const int height : {1920, 2340, 2640}) {
    for (const Page& page : pages()) {
      const std::string where = std::string(page.name) + " at 1080 x " + std::to_string(height);
      SCOPED_TRACE(where);
      PlayerView view(page.scene);
      view.setScreen(1080, height);
      arcade::BackControl& control = arcade::BackControl::show(view.app());
      page.reach(view);
      if (::testing::Test::HasFatalFailure()) return;
      ASSERT_TRUE(control.buttonShown());
      EXPECT_TRUE(view.pageIsPlayable(where));

      const Box box = screenBox(control.button()), want = expectedBox(static_cast<float>(height));
      EXPECT_NEAR(box.lo.x, want.lo.x, 1.f);
      EXPECT_NEAR(box.lo.y, want.lo.y, 1.f);
      EXPECT_NEAR(box.hi.x, want.hi.x, 1.f);
      EXPECT_NEAR(box.hi.y, want.hi.y, 1.f);

      bool listed = false;
      for (const PlayerView::Widget& w : view.visibleWidgets()) {
        if (w.object.get() == &control.button()) {
          listed = true;
          continue;
        }
        EXPECT_FALSE(screenBox(*w.object).overlaps(box)) << "the control covers \"" << w.label << "\" (" << w.path << ")";
      }
      EXPECT_TRUE(listed) << "the control is not a visible widget";
      // Nor does it hide a label or a picture of the game's interface (the world's stones pass
      // under it), but for rectangles larger than what they draw there: the page titles' (their
      // words end above the control) and the level panel's (its frame's soft shadow).
      const std::set<std::string> clear = {"Canvas/Pages/Start page/Title", "Canvas/Pages/Shop page/Title",
                                           "Canvas/Pages/Level page/Panel"};
      for (float fx : {0.1f, 0.5f, 0.9f})
        for (float fy : {0.1f, 0.5f, 0.9f})
          for (const std::string& under : view.drawnAt(box.lo + (box.hi - box.lo) * Vec2(fx, fy))) {
            const engine::SceneObject* o = view.app().find(under);
            const auto* canvas = o ? o->getComponentInParent<engine::Canvas>() : nullptr;
            const bool world = canvas && canvas->rootCanvas()->renderMode == engine::RenderMode::WorldSpace;
            if (under.rfind(arcade::BackControl::kObjectName, 0) != 0 && !world && !clear.count(under))
              ADD_FAILURE() << "the control hides " << under;
          }
      // The same frame painted with and without the control differs only inside its rectangle.
      const arcade_test::Picture with(frontend::SurfacePtr(SDL_DuplicateSurface(view.paint().surface())));
      control.button().setActive(false);
      const arcade_test::Picture& without = view.paint();
      control.button().setActive(true);
      ASSERT_TRUE(with);
      int inside = 0, outside = 0;
      for (int row = 0; row < with.height(); ++row)
        for (int x = 0; x < with.width(); ++x) {
          const auto pixel = [&](const arcade_test::Picture& p) {
            return static_cast<const uint32_t*>(p.surface()->pixels)[row * p.surface()->pitch / 4 + x];
          };
          if (pixel(with) == pixel(without)) continue;
          const float y = static_cast<float>(with.height() - row) - 0.5f, px = x + 0.5f;
          const bool in = px >= box.lo.x - 1 && px <= box.hi.x + 1 && y >= box.lo.y - 1 && y <= box.hi.y + 1;
          ++(in ? inside : outside);
        }
      EXPECT_EQ(outside, 0) << "pixels changed outside the control's rectangle";
      EXPECT_GT(inside, (box.hi.x - box.lo.x) * (box.hi.y - box.lo.y) / 2) << "the control is hardly drawn";
    }
  }
}

TEST(BackControl, ATapOnItInEachGameReturnsToTheLauncherWhereItIsNotShown) {
  for (const char* scene : {"StoneShooter", "ZURA - dazevuz", "Main", "Tutorial"}) {
    SCOPED_TRACE(scene);
    PlayerView view("Launcher");
    arcade::BackControl& control = arcade::BackControl::show(view.app());
    view.frames(2);
    EXPECT_FALSE(control.buttonShown());
    for (const PlayerView::Widget& w : view.visibleWidgets()) EXPECT_NE(w.object.get(), &control.button()) << w.path;

    view.app().scenes().loadScene(scene);
    view.run(1.0);
    ASSERT_EQ(view.app().activeScene().name(), scene);
    ASSERT_TRUE(control.buttonShown());
    const Box box = screenBox(control.button());
    view.tap((box.lo + box.hi) * 0.5f);
    view.frames(2);
    EXPECT_EQ(view.app().activeScene().name(), arcade::kLauncherScene);
    EXPECT_FALSE(control.buttonShown());
    EXPECT_EQ(arcade::BackControl::find(view.app()), &control) << "the control was made again";
  }
}

TEST(BackControl, TheExecutableShowsItHeadlessOnlyWhenAskedAndATapThereGoesBack) {
  // A tap at the control's place on a 540 x 960 screen (x 8..60, y 160..212 from the top).
  const std::filesystem::path script = std::filesystem::temp_directory_path() / ("back_control_" + std::to_string(::getpid()) + ".json");
  std::ofstream(script) << R"({"screen": [540, 960], "frames": 70, "events": [
    {"frame": 60, "finger": 0, "phase": "down", "x": 34, "y": 186}, {"frame": 62, "finger": 0, "phase": "up"}]})";
  for (const bool asked : {true, false}) {
    SCOPED_TRACE(asked ? "--back-control" : "without it");
    std::vector<std::string> args = {"--headless", "--memory-store", "--scene", "StoneShooter", "--report", "json", "--input", script.string()};
    if (asked) args.push_back("--back-control");
    arcade_test::Process run(ARCADE_EXE, args);
    ASSERT_EQ(run.finish(), 0) << run.err;
    const std::string scene = asked ? "Launcher" : "StoneShooter";
    EXPECT_NE(run.out.find("\"scene\":\"" + scene + "\""), std::string::npos) << run.out;
  }
  std::filesystem::remove(script);
}

}  // namespace
