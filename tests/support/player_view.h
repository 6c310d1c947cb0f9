#pragma once
// PlayerView: a shipped scene as a player meets it. The scene is opened as the executable
// opens it (the application's session: every service and type, headless, an in-memory store,
// the framework's start-up), touches are injected at screen pixels through the engine's input
// (where the window's events and input scripts go too), and frames are painted by the real
// front end into an off-screen picture whose pixels tests read.
//
// pageIsPlayable() checks the page on screen now, as a player would find it: every visible
// widget (button, toggle, slider) is the top-most thing at its centre and a finger pressed
// there reaches it, and no visible label spills out of its rectangle. A modal backdrop (a
// graphic over the whole screen that takes touches and visibly dims what is under it, as a
// panel's does) takes the widgets under it off the page.
//
//   arcade_test::PlayerView view("StoneShooter");
//   view.run(1.0);
//   EXPECT_TRUE(view.pageIsPlayable());
//   view.tap(view.button("PLAY").centre);

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/math.h"
#include "apps/options.h"
#include "engine/core/ref.h"
#include "frontend/text_painter.h"
#include "tests/support/picture.h"

namespace arcade {
class Session;
}
namespace engine {
class SceneObject;
}  // namespace engine

namespace arcade_test {

class PlayerView {
 public:
  static constexpr double kDt = 1.0 / 60.0;
  // The finger taps use; the page check presses with another one.
  static constexpr int kFinger = 1;

  // Opens a scene of the build list. Throws what the session throws for bad data.
  explicit PlayerView(const std::string& scene, uint64_t seed = 1);
  // Opens what the options name (a scene, or a scene file), always headless with an
  // in-memory store.
  explicit PlayerView(arcade::Options options);
  ~PlayerView();
  PlayerView(const PlayerView&) = delete;
  PlayerView& operator=(const PlayerView&) = delete;

  engine::Application& app();
  arcade::Session& session() { return *session_; }
  // The screen's size in pixels.
  engine::Vec2 screenSize() const;

  // --- time
  void frames(int n);
  // Frames until `seconds` of unscaled time have passed.
  void run(double seconds);

  // --- touches, in screen pixels (origin bottom-left)
  void press(engine::Vec2 screen, int finger = kFinger);
  void move(engine::Vec2 screen, int finger = kFinger);
  void release(int finger = kFinger);
  // A press seen by one frame and its release by the next.
  void tap(engine::Vec2 screen);
  // A press, `steps` moves (a frame each) to `to`, and the release.
  void drag(engine::Vec2 from, engine::Vec2 to, int steps = 10);
  // Plays an input script (apps/input_script.h) as `arcade --headless --input` does: the
  // screen takes its sizes, its frame 0 is the next frame, and it runs for the frames it covers.
  void play(const std::filesystem::path& script);
  // The screen point of a world position through the main camera.
  engine::Vec2 screenOfWorld(engine::Vec3 world) const;

  // --- what is on screen
  struct Widget {
    engine::Ref<engine::SceneObject> object;
    std::string path;
    std::string label;  // its visible texts, joined by spaces; else its object's name
    engine::Vec2 centre{0.f};
  };
  // The widgets (objects with a component that takes clicks, or a selectable) that are active,
  // have their image or a label drawn (not transparent) and their centre on the screen, and
  // lie under no modal backdrop.
  std::vector<Widget> visibleWidgets() const;
  // The visible widget whose label is `label`, or begins with it and a space ("UPGRADE" for
  // "UPGRADE 15"); adds a test failure and returns an empty widget when there is none or more
  // than one.
  Widget button(std::string_view label) const;
  // Taps a visible widget by its label; false (with the failure above) when it is not there.
  bool tapButton(std::string_view label);
  // The labels and images drawn with at least half opacity whose rectangle holds a screen
  // point, by path, bottom first: what hides a world object or an element there.
  std::vector<std::string> drawnAt(engine::Vec2 screen) const;
  // The graphics drawn after the object's own (in the canvases' drawing order, its own
  // descendants left out) with at least half opacity whose rectangles overlap its rectangle.
  std::vector<std::string> drawnOver(const engine::SceneObject& object) const;
  // Gives the screen another size, as a resized window does (canvases are laid out again).
  void setScreen(int width, int height);

  // The centre of an object's rectangle on the screen (a test failure when it has none).
  engine::Vec2 centreOf(const engine::SceneObject& object) const;
  engine::Vec2 centreOf(std::string_view path) const;

  // Paints the current frame; the picture stays until the next paint.
  const Picture& paint();
  const Picture& picture() const { return picture_; }
  // The labels of the last paint that spill out of their rectangles.
  const std::vector<frontend::TextPainter::Overflow>& overflows() const { return overflows_; }

  // Paints, then checks every visible widget and label (see the top of this file). Pressing
  // each widget steps two frames (press, then the press cancelled, so nothing is clicked).
  // The failure lists every problem and names the page, and saves the picture in the test's
  // working folder as player_view_<page>.png (other characters than letters and digits as _).
  ::testing::AssertionResult pageIsPlayable(std::string_view page = "page");

 private:
  std::unique_ptr<arcade::Session> session_;
  Picture picture_;
  std::vector<frontend::TextPainter::Overflow> overflows_;
};

}  // namespace arcade_test
