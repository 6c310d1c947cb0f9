// A person's game recorded in the window replays headless to the same report and the same
// final scene. The window runs
// under a virtual display; the "person" is the X server's test extension moving the pointer and
// pressing its button at window pixels, so the clicks come the way a real mouse's do.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "tests/support/process.h"
#include "tests/support/virtual_display.h"

namespace {

namespace fs = std::filesystem;
using arcade_test::Process;
using namespace std::chrono_literals;

// Windows come and go between a query and a look at them; such errors are not the test's.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

// The test extension's pointer, at pixels of one top-level window, and what the window shows.
class Pointer {
 public:
  Pointer() {
    XSetErrorHandler(ignoreXErrors);
    // A server that has just started may refuse a connection or two.
    for (int attempt = 0; attempt < 40 && !display_; ++attempt) {
      display_ = XOpenDisplay(nullptr);
      if (!display_) std::this_thread::sleep_for(50ms);
    }
  }
  ~Pointer() {
    if (display_) XCloseDisplay(display_);
  }
  bool open() const { return display_ != nullptr; }

  // Waits for a viewable top-level window with this title; false after `patience`.
  bool find(const char* title, std::chrono::milliseconds patience) {
    const auto until = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < until) {
      if (lookUp(title)) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }
  // Waits until the window shows this colour at a pixel (it is drawn and running); false after
  // `patience`.
  bool waitFor(int x, int y, unsigned rgb, std::chrono::milliseconds patience) {
    const auto until = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < until) {
      if (XImage* image = XGetImage(display_, window_, x, y, 1, 1, AllPlanes, ZPixmap)) {
        const unsigned long p = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        auto near = [](unsigned long a, unsigned b) { return std::abs(static_cast<int>(a & 0xff) - static_cast<int>(b & 0xff)) <= 8; };
        if (near(p >> 16, rgb >> 16) && near(p >> 8, rgb >> 8) && near(p, rgb)) return true;
      }
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }
  // Gives the window this size at the top-left of the screen (there is no window manager).
  void resize(unsigned width, unsigned height) {
    XMoveResizeWindow(display_, window_, 0, 0, width, height);
    XSync(display_, False);
    originX_ = originY_ = 0;
  }
  void moveTo(int x, int y) {
    XTestFakeMotionEvent(display_, -1, originX_ + x, originY_ + y, CurrentTime);
    XFlush(display_);
  }
  void button(bool down) {
    XTestFakeButtonEvent(display_, 1, down ? True : False, CurrentTime);
    XFlush(display_);
  }
  void click(int x, int y) {
    moveTo(x, y);
    std::this_thread::sleep_for(60ms);
    button(true);
    std::this_thread::sleep_for(120ms);
    button(false);
    std::this_thread::sleep_for(60ms);
  }

 private:
  bool lookUp(const char* title) {
    Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, root, &root, &parent, &children, &count)) return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i) {
      char* name = nullptr;
      XWindowAttributes attributes;
      if (XFetchName(display_, children[i], &name) && name && std::string(name) == title &&
          XGetWindowAttributes(display_, children[i], &attributes) && attributes.map_state == IsViewable) {
        Window child;
        found = XTranslateCoordinates(display_, children[i], root, 0, 0, &originX_, &originY_, &child);
        window_ = children[i];
      }
      if (name) XFree(name);
    }
    if (children) XFree(children);
    return found;
  }

  Display* display_ = nullptr;
  Window window_ = 0;
  int originX_ = 0, originY_ = 0;
};

// The first line of the output is the report, the rest the dump of the live scene.
struct Output {
  nlohmann::json report, scene;
};
Output parse(const std::string& out) {
  const size_t line = out.find('\n');
  Output o{nlohmann::json::parse(out.substr(0, line)), nlohmann::json::parse(out.substr(line + 1))};
  o.report.erase("residentKiB");  // the process's memory, not the game's
  return o;
}

// The recording played headless (from the launcher, seed 5) ends with the same report and,
// not only the figures, every object and field of the scene the same.
void expectReplaysTheSame(const fs::path& script, const Output& recorded) {
  Process replay(ARCADE_EXE, {"--headless", "--scene", "Launcher", "--input", script.string(), "--seed", "5", "--memory-store", "--report", "json", "--dump-scene"});
  ASSERT_EQ(replay.finish(), 0) << replay.err;
  const Output replayed = parse(replay.out);
  EXPECT_EQ(replayed.report, recorded.report);
  EXPECT_TRUE(replayed.scene == recorded.scene) << "the scenes differ";
}

TEST(RecordAndReplay, AGameRecordedInTheWindowReplaysHeadlessToTheSameReportAndScene) {
  const auto& display = arcade_test::VirtualDisplay::get();
  if (!display.problem().empty()) GTEST_SKIP() << display.problem();
  Pointer pointer;
  ASSERT_TRUE(pointer.open()) << "no connection to the display " << (std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "(none)");
  const fs::path script = fs::temp_directory_path() / ("arcade_recorded_" + std::to_string(::getpid()) + ".json");

  // The display and sound libraries that SDL loads and unloads leave a few buffers the leak
  // checker of a sanitizer build cannot name (their modules are gone by then); the game's own
  // memory is checked by the headless replay below and the long plays.
  Process window(ARCADE_EXE, {"--scene", "Launcher", "--record", script.string(), "--frames", "900", "--seed", "5", "--memory-store", "--report", "json", "--dump-scene"},
                 {.set = {"ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"}});
  ASSERT_TRUE(window.started());
  ASSERT_TRUE(pointer.find("Arcade", 20s)) << "the window did not appear";
  // The window is 540 x 960, half the 1080 x 1920 layout. A person clicks what they see drawn.
  // (Colours are looked for beside the labels, as the headless game paints them at this size.)
  ASSERT_TRUE(pointer.waitFor(440, 325, 0xed8d61, 20s)) << "the launcher's button is not drawn ";
  pointer.click(270, 400);  // "Stone Shooter"
  ASSERT_TRUE(pointer.waitFor(70, 715, 0x4388d2, 20s)) << "the chosen SPEED tab is not drawn";
  // The tabs slide in with an overshoot; like a person, click again when the first one missed.
  bool marked = false;
  for (int attempt = 0; attempt < 5 && !marked; ++attempt) {
    pointer.click(385, 710);  // the POWER tab
    marked = pointer.waitFor(300, 715, 0xd2663c, 3s);
  }
  ASSERT_TRUE(marked) << "the POWER tab is not marked chosen";
  pointer.click(270, 905);  // UPGRADE
  // Play: press above the panel and steer left and right for a while.
  pointer.moveTo(270, 430);
  pointer.button(true);
  for (int i = 0; i < 60; ++i) {
    pointer.moveTo(270 + ((i / 15) % 2 ? -1 : 1) * (i % 15) * 8, 430);
    std::this_thread::sleep_for(30ms);
  }
  pointer.button(false);
  ASSERT_EQ(window.finish(), 0) << window.err;
  const Output recorded = parse(window.out);

  std::ifstream in(script);
  const auto file = nlohmann::json::parse(in);
  int downs = 0;
  for (const auto& e : file["events"]) downs += e.value("phase", "") == "down";
  EXPECT_GE(downs, 4) << file.dump();
  EXPECT_EQ(file["frames"], recorded.report["frames"]);
  EXPECT_EQ(file["screen"], nlohmann::json({540, 960}));
  EXPECT_EQ(recorded.report["scene"], "StoneShooter");
  EXPECT_EQ(recorded.report["stored"].value("Power", 1), 2) << "the upgrade tap was seen: " << recorded.report.dump();

  expectReplaysTheSame(script, recorded);
  fs::remove(script);
}

// Turned landscape, the window shows the launcher upright between dark bars: a click on a bar
// does nothing, one on "Stone Shooter" where it is drawn opens the game, and the recording,
// made at the game area's size, replays headless to the same end.
TEST(RecordAndReplay, ALandscapeWindowPlaysInItsUprightAreaAndReplaysTheSame) {
  const auto& display = arcade_test::VirtualDisplay::get();
  if (!display.problem().empty()) GTEST_SKIP() << display.problem();
  Pointer pointer;
  ASSERT_TRUE(pointer.open());
  const fs::path script = fs::temp_directory_path() / ("arcade_landscape_" + std::to_string(::getpid()) + ".json");
  Process window(ARCADE_EXE, {"--scene", "Launcher", "--record", script.string(), "--frames", "600", "--seed", "5", "--memory-store", "--report", "json", "--dump-scene"},
                 {.set = {"ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"}});
  ASSERT_TRUE(window.started());
  ASSERT_TRUE(pointer.find("Arcade", 20s)) << "the window did not appear";
  pointer.resize(960, 540);
  // The game area is 304 x 540 at x = 328 (frontend/screen_area.h); the bars are the page's
  // backdrop colour.
  ASSERT_TRUE(pointer.waitFor(100, 270, 0x101418, 20s)) << "no bar beside the games";
  ASSERT_TRUE(pointer.waitFor(900, 270, 0x101418, 5s)) << "no bar on the right";
  ASSERT_TRUE(pointer.waitFor(328 + 248, 183, 0xed8d61, 20s)) << "the launcher's button is not drawn in the area";
  pointer.click(100, 225);  // on the bar, level with the button
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(pointer.waitFor(328 + 248, 183, 0xed8d61, 1s)) << "a click on the bar left the launcher";
  pointer.click(328 + 152, 225);  // "Stone Shooter"
  ASSERT_EQ(window.finish(), 0) << window.err;
  const Output recorded = parse(window.out);
  EXPECT_EQ(recorded.report["scene"], "StoneShooter");

  std::ifstream in(script);
  const auto file = nlohmann::json::parse(in);
  int downs = 0;
  for (const auto& e : file["events"]) downs += e.value("phase", "") == "down";
  EXPECT_EQ(downs, 1) << "the bar took a touch: " << file.dump();
  expectReplaysTheSame(script, recorded);
  fs::remove(script);
}

// Asked for in the window, the way back is drawn in the game's top-left corner, and a click
// on it returns to the launcher.
TEST(RecordAndReplay, TheBackControlInTheWindowReturnsToTheLauncher) {
  const auto& display = arcade_test::VirtualDisplay::get();
  if (!display.problem().empty()) GTEST_SKIP() << display.problem();
  Pointer pointer;
  ASSERT_TRUE(pointer.open());
  Process window(ARCADE_EXE, {"--scene", "StoneShooter", "--back-control", "--frames", "240", "--memory-store", "--report", "json", "--dump-scene"},
                 {.set = {"ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"}});
  ASSERT_TRUE(window.started());
  ASSERT_TRUE(pointer.find("Arcade", 20s)) << "the window did not appear";
  // On the 540 x 960 window the control takes x 8..60, y 160..212; its arrow is white.
  ASSERT_TRUE(pointer.waitFor(34, 186, 0xffffff, 20s)) << "the control's arrow is not drawn";
  pointer.click(34, 186);
  ASSERT_EQ(window.finish(), 0) << window.err;
  const Output recorded = parse(window.out);
  EXPECT_EQ(recorded.report["scene"], "Launcher");
}

}  // namespace
