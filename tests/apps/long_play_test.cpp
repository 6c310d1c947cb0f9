// Long play: each game with its autoplay player for one simulated hour through the real
// executable (built with the sanitizers in CI too, so any memory error or leak fails the run),
// with resident memory flat: what grows with play, at the rate of a few megabytes an hour, shows
// as growth over the second half hour. The battle's levels get harder for the first minutes of
// play (more enemies at once, so a larger working set), which the first half hour may take.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/process.h"

namespace {

constexpr int kFrames = 216000;  // an hour at 60 frames a second
// Over the second half hour caches and the allocator may settle by this much; play may not grow.
constexpr long kSettleKiB = 1024;
// From the first minute to the end: the rising levels' larger working set, and the settling.
constexpr long kRampKiB = 2048;

nlohmann::json play(const std::string& scene, int& status) {
  // Under the sanitizers a small quarantine of freed memory keeps the resident figure about the
  // game rather than about the checker (ignored by a build without them).
  arcade_test::Process p(ARCADE_EXE,
                         {"--headless", "--autoplay", "--memory-store", "--seed", "7", "--report", "json", "--frames", std::to_string(kFrames), "--scene", scene},
                         {.set = {"ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=16:thread_local_quarantine_size_kb=256"}});
  status = p.finish();
  const std::string& out = p.out;
  return nlohmann::json::parse(out, nullptr, false);
}

void expectFlatMemory(const nlohmann::json& r) {
  const long minute = r["residentKiB"]["afterFirstMinute"].get<long>();
  const long halfway = r["residentKiB"]["halfway"].get<long>();
  const long end = r["residentKiB"]["end"].get<long>();
  ASSERT_GT(minute, 0);
  ASSERT_GT(halfway, 0);
  EXPECT_LE(end - halfway, kSettleKiB) << "resident memory grew from " << halfway << " KiB halfway to " << end << " KiB";
#if !defined(__SANITIZE_ADDRESS__)
  // Under AddressSanitizer every allocation carries red zones and freed memory waits in
  // quarantine, so a larger working set weighs several times more; the second half hour still
  // holds it to kSettleKiB.
  EXPECT_LE(end - minute, kRampKiB) << "resident memory grew from " << minute << " KiB after a minute to " << end << " KiB";
#endif
}

struct Game {
  const char* scene;
  const char* figures;  // the report's list of what the bot played
};

class LongPlay : public ::testing::TestWithParam<Game> {};

TEST_P(LongPlay, AnHourWithoutErrorsOrGrowth) {
  int status = -1;
  const auto r = play(GetParam().scene, status);
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(r.is_object());
  EXPECT_EQ(r["frames"], kFrames);
  ASSERT_TRUE(r.contains(GetParam().figures));
  EXPECT_GE(r[GetParam().figures].size(), 2u);
  expectFlatMemory(r);
}

INSTANTIATE_TEST_SUITE_P(Games, LongPlay, ::testing::Values(Game{"Main", "levels"}, Game{"StoneShooter", "games"}),
                         [](const ::testing::TestParamInfo<Game>& i) { return std::string(i.param.figures); });

}  // namespace
