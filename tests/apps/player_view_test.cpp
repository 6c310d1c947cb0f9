// The player's view finds what a player would: a button under a panel, a label wider than its
// box; and leaves alone what is fine (a button in the clear, a transparent blocker's absence,
// the page behind a modal panel's dimming backdrop).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "tests/support/player_view.h"

namespace {

using arcade_test::PlayerView;

// Three buttons on an overlay: "Clear" stands free; "Covered" lies under a later, opaque panel;
// "Glass" lies under a transparent image that still takes hits. A label overflows its box.
const char* const kScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "orthographic": true, "backgroundColor": "#000000"}]},
  {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
    {"name": "Clear", "rect": {"anchoredPosition": [0, 600], "sizeDelta": [400, 150]},
     "components": [{"type": "Image", "color": "#3a8fe0"}, {"type": "Button"}],
     "children": [{"name": "Label", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                   "components": [{"type": "Text", "text": "CLEAR", "fontSize": 40, "alignment": "MiddleCenter", "raycastTarget": false}]}]},
    {"name": "Covered", "rect": {"anchoredPosition": [0, 200], "sizeDelta": [400, 150]},
     "components": [{"type": "Image", "color": "#e0683a"}, {"type": "Button"}]},
    {"name": "Glass", "rect": {"anchoredPosition": [0, -200], "sizeDelta": [400, 150]},
     "components": [{"type": "Image", "color": "#3ae068"}, {"type": "Button"}]},
    {"name": "Panel", "rect": {"anchoredPosition": [0, 200], "sizeDelta": [800, 300]},
     "components": [{"type": "Image", "color": "#202020"}]},
    {"name": "Pane", "rect": {"anchoredPosition": [0, -200], "sizeDelta": [800, 300]},
     "components": [{"type": "Image", "color": [1, 1, 1, 0]}]},
    {"name": "Long", "rect": {"anchoredPosition": [0, -600], "sizeDelta": [200, 60]},
     "components": [{"type": "Text", "text": "far too wide for its box", "fontSize": 40, "alignment": "MiddleCenter", "raycastTarget": false}]}
  ]}
]})";

struct PlayerViewCheck : ::testing::Test {
  std::filesystem::path file = std::filesystem::temp_directory_path() / ("player_view_" + std::to_string(::getpid()) + ".json");
  void SetUp() override { std::ofstream(file) << kScene; }
  void TearDown() override { std::filesystem::remove(file); }
};

TEST_F(PlayerViewCheck, NamesCoveredButtonsAndOverflowingLabelsAndPassesWhatIsInTheClear) {
  arcade::Options options;
  options.sceneFile = file.string();
  PlayerView view(options);
  view.frames(1);
  const ::testing::AssertionResult r = view.pageIsPlayable("fixture");
  ASSERT_FALSE(r);
  const std::string what = r.message();
  EXPECT_NE(what.find("\"Canvas/Covered\"): at its centre (540, 1160) the top-most thing is \"Canvas/Panel\""), std::string::npos) << what;
  EXPECT_NE(what.find("\"Canvas/Glass\"): at its centre (540, 760) the top-most thing is \"Canvas/Pane\""), std::string::npos) << what;
  EXPECT_NE(what.find("the label \"far too wide for its box\" at \"Canvas/Long\""), std::string::npos) << what;
  EXPECT_EQ(what.find("CLEAR"), std::string::npos) << what;
  std::filesystem::remove("player_view_fixture.png");

  // What the player sees and taps: the label names the button; the picture has its colour.
  const PlayerView::Widget clear = view.button("CLEAR");
  ASSERT_TRUE(clear.object);
  EXPECT_TRUE(arcade_test::near(view.picture().at(clear.centre + engine::Vec2(150, 0)), {0x3a, 0x8f, 0xe0, 255}));
  EXPECT_TRUE(arcade_test::near(view.picture().at({540, 1160}), {0x20, 0x20, 0x20, 255}));
}

// A modal panel: its backdrop covers the screen and takes the touches. "Behind" is off the page
// while the backdrop dims it; under a backdrop drawn clear it is a button nobody can press.
std::string modalScene(float backdropAlpha) {
  return std::string(R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "orthographic": true, "backgroundColor": "#000000"}]},
  {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
    {"name": "Behind", "rect": {"anchoredPosition": [0, -600], "sizeDelta": [400, 150]},
     "components": [{"type": "Image", "color": "#3a8fe0"}, {"type": "Button"}]},
    {"name": "Modal", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "components": [{"type": "Image", "color": [0, 0, 0, )") +
         std::to_string(backdropAlpha) + R"(]}], "children": [
      {"name": "Front", "rect": {"anchoredPosition": [0, 0], "sizeDelta": [400, 150]},
       "components": [{"type": "Image", "color": "#e0683a"}, {"type": "Button"}]}]}
  ]}
]})";
}

TEST_F(PlayerViewCheck, TakesThePageBehindADimmingBackdropOffThePageButNotBehindAClearOne) {
  struct Case {
    float alpha;
    bool behindOnPage;
  };
  for (const Case c : {Case{0.55f, false}, Case{0.f, true}}) {
    SCOPED_TRACE(c.alpha);
    std::ofstream(file) << modalScene(c.alpha);
    arcade::Options options;
    options.sceneFile = file.string();
    PlayerView view(options);
    view.frames(1);
    bool behind = false, front = false;
    for (const PlayerView::Widget& w : view.visibleWidgets()) {
      behind |= w.path == "Canvas/Behind";
      front |= w.path == "Canvas/Modal/Front";
    }
    EXPECT_TRUE(front);
    EXPECT_EQ(behind, c.behindOnPage);
    const ::testing::AssertionResult r = view.pageIsPlayable("modal");
    EXPECT_EQ(static_cast<bool>(r), !c.behindOnPage) << r.message();
    std::filesystem::remove("player_view_modal.png");
  }
}

}  // namespace
