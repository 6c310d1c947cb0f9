// What the autoplay players play stays what it was: the report of a fixed seed and length (the
// games' scores, levels and coins, the stored values) against one recorded with the games'
// rules as they stand (tests/apps/golden/). How the games look and sound may change; what they
// play may not. The clips started and the process's memory are not part of the comparison.
//
// A deliberate change of a rule records the reports again, for each file SCENE_seedN.json:
//   arcade --headless --autoplay --memory-store --seed N --frames F --scene SCENE --report json
// less its "sounds" and "residentKiB", with F the file's "frames".

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/process.h"

namespace {

struct Autoplay {  // one scene played from one seed
  const char* scene;
  int seed;
  const char* file;
};

nlohmann::json played(const nlohmann::json& golden, const Autoplay& run, std::string& err) {
  arcade_test::Process p(ARCADE_EXE, "--headless --autoplay --memory-store --report json --seed " + std::to_string(run.seed) +
                                         " --frames " + std::to_string(golden["frames"].get<int>()) + " --scene " + run.scene);
  if (!p.started() || p.finish() != 0) {
    err = p.err;
    return {};
  }
  nlohmann::json report = nlohmann::json::parse(p.out, nullptr, false);
  if (report.is_object()) {
    report.erase("sounds");
    report.erase("residentKiB");
  }
  return report;
}

class GoldenReport : public ::testing::TestWithParam<Autoplay> {};

TEST_P(GoldenReport, AutoplayOfAFixedSeedPlaysAsRecorded) {
  const Autoplay& run = GetParam();
  std::ifstream in(std::string(ARCADE_GOLDEN_DIR) + "/" + run.file);
  ASSERT_TRUE(in) << "no golden report " << run.file;
  const nlohmann::json golden = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(golden.is_object() && golden.contains("frames")) << run.file << " is no report";
  std::string err;
  const nlohmann::json report = played(golden, run, err);
  ASSERT_TRUE(report.is_object()) << "the run failed: " << err;
  // The differences, as JSON patch operations on the golden report, say what play changed.
  EXPECT_EQ(report, golden) << run.file << " differs: " << nlohmann::json::diff(golden, report).dump(1);
}

INSTANTIATE_TEST_SUITE_P(Games, GoldenReport,
                         ::testing::Values(Autoplay{"StoneShooter", 1, "stoneshooter_seed1.json"},
                                           Autoplay{"StoneShooter", 2, "stoneshooter_seed2.json"}, Autoplay{"Main", 1, "main_seed1.json"},
                                           Autoplay{"Main", 2, "main_seed2.json"}),
                         [](const ::testing::TestParamInfo<Autoplay>& i) { return std::string(i.param.scene) + "_seed" + std::to_string(i.param.seed); });

}  // namespace
