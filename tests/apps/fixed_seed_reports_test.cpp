// The games decide the same as before what is heard changed: the headless reports of fixed
// seeds (scores, levels, stored values, frames, the clips played) are those the tree gave
// before, but for the process's memory and the menus' own loops, which only add a clip.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/process.h"

namespace {

// Clips a run may play now that it did not before: the quiet loops under the menus.
const char* const kAddedLoops[] = {"campaign_menu"};

TEST(FixedSeedReports, AreWhatTheyWereButForTheMenuLoops) {
  std::ifstream in(std::filesystem::path(ARCADE_SOURCE_DIR) / "tests" / "apps" / "data" / "autoplay_reports.json");
  const nlohmann::json runs = nlohmann::json::parse(in).at("runs");
  ASSERT_GE(runs.size(), 6u);
  bool menuLoopHeard = false;
  for (const auto& run : runs) {
    std::string args = "--headless --memory-store --report json";
    for (const auto& a : run.at("args")) args += " '" + a.get<std::string>() + "'";
    SCOPED_TRACE(args);
    arcade_test::Process p(ARCADE_EXE, args);
    ASSERT_EQ(p.finish(), 0) << p.err;
    nlohmann::json got = nlohmann::json::parse(p.out);
    got.erase("residentKiB");
    for (const char* clip : kAddedLoops) menuLoopHeard |= got["sounds"].erase(clip) > 0;
    EXPECT_EQ(got, run.at("report")) << "now: " << got.dump() << "\nbefore: " << run.at("report").dump();
  }
  EXPECT_TRUE(menuLoopHeard) << "no run went through a menu with its loop";
}

}  // namespace
