// What the window's sound device is handed while both games play (SDL's disk driver writes the
// mixed output to a file): the mix keeps headroom, so no sample reaches full scale, however
// many jingles, explosions and coins sound over the music at once.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/virtual_display.h"

namespace {

namespace fs = std::filesystem;

TEST(WindowSound, BothGamesPlayedInTheWindowClipNoSample) {
  const auto& display = arcade_test::VirtualDisplay::get();
  if (!display.problem().empty()) GTEST_SKIP() << display.problem();
  struct Run {
    const char* name;
    std::vector<std::string> args;
    fs::path file;
    std::unique_ptr<arcade_test::Process> process;
  } runs[] = {{"stone shooter", {"--autoplay"}, {}, nullptr}, {"battle", {"--scene", "Main", "--autoplay"}, {}, nullptr}};
  // One after the other (a second window would take the first one's focus, which silences it),
  // each long enough for a game over and a won level.
  for (Run& r : runs) {
    r.file = fs::temp_directory_path() / ("window_sound_" + std::to_string(::getpid()) + "_" + std::to_string(&r - runs) + ".raw");
    std::vector<std::string> args = r.args;
    args.insert(args.end(), {"--memory-store", "--frames", "1200"});
    r.process = std::make_unique<arcade_test::Process>(
        ARCADE_EXE, args,
        arcade_test::Launch{.set = {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + r.file.string(), "ASAN_OPTIONS=detect_leaks=0"}});
    SCOPED_TRACE(r.name);
    ASSERT_EQ(r.process->finish(), 0) << r.process->err;
    std::ifstream in(r.file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    fs::remove(r.file);
    std::vector<int16_t> samples(bytes.size() / sizeof(int16_t));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
    ASSERT_GT(samples.size(), 44100u * 2 * 10) << "less than 10 s of sound was written";
    size_t clipped = 0;
    int peak = 0;
    double energy = 0;
    for (int16_t s : samples) {
      const int v = std::abs(static_cast<int>(s));
      clipped += v >= 32767;
      peak = std::max(peak, v);
      energy += static_cast<double>(s) * s;
    }
    const double rms = std::sqrt(energy / static_cast<double>(samples.size())) / 32767.0;
    EXPECT_EQ(clipped, 0u) << "the loudest sample is at " << 20 * std::log10(peak / 32767.0) << " dBFS";
    EXPECT_GT(20 * std::log10(rms), -50.0) << "the game was hardly heard";
  }
}

}  // namespace
