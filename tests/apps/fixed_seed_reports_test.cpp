// The games decide as before: the headless reports of fixed seeds (scores, levels, stored values,
// frames) are those the tree gave before its presentation was reworked, but for the process's
// memory; every clip played then is played as often now (presentation may add sounds, such as
// the menus' loops, but renames or drops none).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/process.h"

namespace {

TEST(FixedSeedReports, PlayAsBeforeWithEveryClipOfThen) {
  std::ifstream in(std::filesystem::path(ARCADE_SOURCE_DIR) / "tests" / "apps" / "data" / "autoplay_reports.json");
  const nlohmann::json runs = nlohmann::json::parse(in).at("runs");
  ASSERT_GE(runs.size(), 6u);
  for (const auto& run : runs) {
    std::vector<std::string> args = {"--headless", "--memory-store", "--report", "json"};
    for (const auto& a : run.at("args")) args.push_back(a.get<std::string>());
    SCOPED_TRACE(run.at("args").dump());
    arcade_test::Process p(ARCADE_EXE, args);
    ASSERT_EQ(p.finish(), 0) << p.err;
    nlohmann::json got = nlohmann::json::parse(p.out);
    nlohmann::json before = run.at("report");
    got.erase("residentKiB");
    const nlohmann::json sounds = got["sounds"], soundsBefore = before["sounds"];
    got.erase("sounds");
    before.erase("sounds");
    EXPECT_EQ(got, before) << "differs: " << nlohmann::json::diff(before, got).dump(1);
    for (const auto& [clip, count] : soundsBefore.items())
      EXPECT_EQ(sounds.value(clip, nlohmann::json()), count) << clip << " (now " << sounds.dump() << ")";
  }
}

}  // namespace
