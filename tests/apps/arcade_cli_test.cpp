// The executable as scripts see it: exit status, one-line errors, the JSON report.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Result {
  int status = -1;
  std::string out, err;
};

Result runArcade(const std::string& args) {
  const fs::path errFile = fs::temp_directory_path() / ("arcade_cli_err_" + std::to_string(::getpid()));
  const std::string cmd = std::string(ARCADE_EXE) + " " + args + " 2>" + errFile.string();
  Result r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  const int raw = ::pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  if (FILE* e = std::fopen(errFile.c_str(), "rb")) {
    while ((n = std::fread(buf.data(), 1, buf.size(), e)) > 0) r.err.append(buf.data(), n);
    std::fclose(e);
  }
  fs::remove(errFile);
  return r;
}

struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() / ("arcade_cli_" + std::to_string(::getpid()) + "_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};

TEST(ArcadeCli, HeadlessRunReportsItsFrames) {
  TempDir dir;
  const Result r = runArcade("--headless --frames 120 --report json --settings " + (dir.path / "s.db").string());
  ASSERT_EQ(r.status, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["frames"], 120);
  EXPECT_TRUE(j.contains("stored"));
}

TEST(ArcadeCli, TheReportCountsTheClipsAPlayerWouldHaveHeard) {
  const Result r = runArcade("--headless --memory-store --autoplay --frames 900 --scene StoneShooter --report json");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto sounds = nlohmann::json::parse(r.out)["sounds"];
  ASSERT_TRUE(sounds.is_object()) << r.out;
  EXPECT_EQ(sounds.value("shooter_music", 0), 1) << "the music loop starts once: " << sounds.dump();
  EXPECT_GT(sounds.value("shooter_shot", 0), 10) << sounds.dump();
  for (const auto& [clip, count] : sounds.items()) EXPECT_GT(count.get<int>(), 0) << clip;
}

TEST(ArcadeCli, ScreenshotOfEachGameIsAPng) {
  TempDir dir;
  for (const char* scene : {"StoneShooter", "Main", "ZURA - dazevuz"}) {
    const fs::path png = dir.path / "shot.png";
    const Result r = runArcade(std::string("--headless --memory-store --autoplay --frames 120 --scene '") + scene +
                               "' --screenshot " + png.string());
    ASSERT_EQ(r.status, 0) << scene << ": " << r.err;
    std::ifstream f(png, std::ios::binary);
    char sig[8] = {};
    f.read(sig, 8);
    EXPECT_EQ(std::string(sig + 1, 3), "PNG") << scene;
    fs::remove(png);
  }
}

TEST(ArcadeCli, BadArgumentsGiveOneLineAndStatus2) {
  for (const char* args : {"--frames x", "--dt 0", "--report xml", "--no-such-flag", "--scene Nope --headless --memory-store"}) {
    const Result r = runArcade(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
    EXPECT_TRUE(r.out.empty()) << args;
  }
}

struct Damaged {
  const char* name;
  const char* text;
  const char* where;   // the JSON path (or line/column) the message must name
  const char* reason;  // part of the reason
};

class DamagedSceneFile : public ::testing::TestWithParam<Damaged> {};

TEST_P(DamagedSceneFile, IsRefusedWithOneLineNamingFilePathAndReasonAndNothingWritten) {
  const Damaged& d = GetParam();
  TempDir dir;
  const fs::path scene = dir.path / (std::string(d.name) + ".json");
  std::ofstream(scene) << d.text;
  const fs::path settings = dir.path / "data" / "settings.db";
  const Result r = runArcade("--headless --frames 5 --scene-file " + scene.string() + " --settings " + settings.string());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find(scene.string()), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(d.where), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(d.reason), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir.path / "data")) << "nothing may be written for bad data";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSceneFile,
    ::testing::Values(
        Damaged{"syntax", "{\"objects\": [\n  {\"name\": \"A\",, }\n]}", "line 2", "syntax"},
        Damaged{"unknown_component", R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})",
                "/objects/0/components/0", "unknown component"},
        Damaged{"unknown_field", R"({"objects": [{"name": "A", "components": [{"type": "AudioSource", "volumee": 1}]}]})",
                "/objects/0/components/0/volumee", "unknown field"},
        Damaged{"wrong_type", R"({"objects": [{"name": "A", "components": [{"type": "AudioSource", "volume": "loud"}]}]})",
                "/objects/0/components/0/volume", "expected a number"},
        Damaged{"reference_to_nothing",
                R"({"objects": [{"name": "A", "rect": {}, "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": "Nowhere", "component": "Button", "method": "Press"}]}]}]})",
                "/objects/0/components/1/onClick/0", "resolves to nothing"},
        Damaged{"missing_sibling", R"({"objects": [{"name": "A", "rect": {}, "components": [{"type": "SoundButton"}]}]})",
                "/objects/0/components/0", "needs"},
        Damaged{"template_outside", R"({"objects": [{"name": "A", "template": "../../etc/passwd"}]})", "/objects/0/template",
                "leaves assets/templates"}),
    [](const ::testing::TestParamInfo<Damaged>& i) { return std::string(i.param.name); });

}  // namespace
