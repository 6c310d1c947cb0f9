// The window shows what the pictures without a display show. The application runs in a window
// under a virtual display, playing a screenshot input script with the fixed frame time, and
// writes the frame its window presented; the same script, frames and seed run headless give
// the other picture. The window's renderer (accelerated where it can be) and the headless
// software renderer may round, blend and filter differently, so a pixel counts as different
// only past a threshold and a small share of different pixels is allowed. On failure both
// pictures and a map of the differences are saved in the test's working folder.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "frontend/sdl_handles.h"
#include "tests/support/picture.h"
#include "tests/support/process.h"
#include "tests/support/virtual_display.h"

namespace {

namespace fs = std::filesystem;
using arcade_test::Picture;
using arcade_test::Process;

// Colours are near while none of their channels is off by more than this.
constexpr int kChannelThreshold = 40;
// The share of the picture's pixels that may differ.
constexpr double kDifferentShare = 0.005;

struct Shot {
  const char* name;
  const char* scene;
  const char* script;  // of scripts/screenshots/
  int frames;
};

void PrintTo(const Shot& shot, std::ostream* out) { *out << shot.name; }

const Shot kShots[] = {
    {"stone_shooter_power_tab", "StoneShooter", "shooter_power_tab", 100},
    {"campaign_menu", "ZURA - dazevuz", "still", 240},
    {"battle_extra_move", "Main", "battle_tower", 150},
};

Picture load(const fs::path& path) {
  frontend::SurfacePtr loaded(IMG_Load(path.string().c_str()));
  if (!loaded) return {};
  return Picture(frontend::SurfacePtr(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0)));
}

bool far(arcade_test::Rgba a, arcade_test::Rgba b) {
  return std::abs(a.r - b.r) > kChannelThreshold || std::abs(a.g - b.g) > kChannelThreshold || std::abs(a.b - b.b) > kChannelThreshold;
}

// Whether the window's pixel at (x, y) is far from each headless pixel around it.
bool differs(const Picture& window, const Picture& headless, int x, int y) {
  const arcade_test::Rgba seen = window.at({x + 0.5f, y + 0.5f});
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (!far(seen, headless.at({x + dx + 0.5f, y + dy + 0.5f}))) return false;
  return true;
}

// The headless picture darkened, with the differing pixels in red.
void saveDifferences(const Picture& window, const Picture& headless, const fs::path& path) {
  frontend::SurfacePtr map(SDL_CreateRGBSurfaceWithFormat(0, headless.width(), headless.height(), 32, SDL_PIXELFORMAT_ARGB8888));
  for (int y = 0; y < headless.height(); ++y)
    for (int x = 0; x < headless.width(); ++x) {
      const arcade_test::Rgba h = headless.at({x + 0.5f, y + 0.5f});
      const Uint32 colour = differs(window, headless, x, y) ? SDL_MapRGB(map->format, 255, 0, 0)
                                                      : SDL_MapRGB(map->format, h.r / 3, h.g / 3, h.b / 3);
      *reinterpret_cast<Uint32*>(static_cast<uint8_t*>(map->pixels) + (headless.height() - 1 - y) * map->pitch + x * 4) = colour;
    }
  Picture(std::move(map)).save(path);
}

class WindowPicture : public ::testing::TestWithParam<Shot> {};

TEST_P(WindowPicture, TheWindowShowsTheFrameThePictureWithoutADisplayShows) {
  const auto& display = arcade_test::VirtualDisplay::get();
  if (!display.problem().empty()) GTEST_SKIP() << display.problem();
  const Shot& shot = GetParam();
  const fs::path tmp = fs::temp_directory_path() / ("arcade_window_picture_" + std::to_string(::getpid()));
  fs::create_directories(tmp);
  const fs::path windowPng = tmp / "window.png", headlessPng = tmp / "headless.png";
  const std::string script = (fs::path(ARCADE_SOURCE_DIR) / "scripts/screenshots" / (std::string(shot.script) + ".json")).string();
  const std::vector<std::string> run{"--scene", shot.scene, "--input", script, "--frames", std::to_string(shot.frames),
                                     "--seed", "1", "--memory-store", "--screenshot"};
  auto with = [&run](std::vector<std::string> before, const fs::path& png) {
    before.insert(before.end(), run.begin(), run.end());
    before.push_back(png.string());
    return before;
  };

  // The sound and display libraries SDL loads keep buffers a sanitizer build cannot name (see
  // the recording test).
  Process window(ARCADE_EXE, with({}, windowPng), {.set = {"ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"}});
  ASSERT_EQ(window.finish(), 0) << window.err;
  ASSERT_EQ(window.err.find("no display here"), std::string::npos) << "the window did not open: " << window.err;
  Process headless(ARCADE_EXE, with({"--headless"}, headlessPng));
  ASSERT_EQ(headless.finish(), 0) << headless.err;

  const Picture seen = load(windowPng), painted = load(headlessPng);
  ASSERT_TRUE(seen) << "no picture of the window: " << IMG_GetError();
  ASSERT_TRUE(painted) << "no headless picture: " << IMG_GetError();
  ASSERT_EQ(seen.width(), painted.width());
  ASSERT_EQ(seen.height(), painted.height());
  int different = 0;
  for (int y = 0; y < painted.height(); ++y)
    for (int x = 0; x < painted.width(); ++x)
      different += differs(seen, painted, x, y);
  const double share = static_cast<double>(different) / (static_cast<double>(painted.width()) * painted.height());
  EXPECT_LE(share, kDifferentShare) << different << " pixels (" << 100.0 * share << " %) differ by more than " << kChannelThreshold
                                    << " in a channel from all around them; see window_picture_" << shot.name << "_*.png";
  if (HasFailure()) {
    seen.save(std::string("window_picture_") + shot.name + "_window.png");
    painted.save(std::string("window_picture_") + shot.name + "_headless.png");
    saveDifferences(seen, painted, std::string("window_picture_") + shot.name + "_differences.png");
  }
  fs::remove_all(tmp);
}

INSTANTIATE_TEST_SUITE_P(ScreenshotPages, WindowPicture, ::testing::ValuesIn(kShots),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
