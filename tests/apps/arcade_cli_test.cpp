// The executable as scripts see it: exit status, one-line errors, the JSON report.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/picture.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;

namespace {

// status starts at -1, which lies outside the 0 to 255 of a normal exit, so a result that was not
// filled in cannot pass for a success.
struct Result {
  int status = -1;
  std::string out, err;
};

// Runs the executable with these arguments, each passed as it is.
Result runArcade(const std::vector<std::string>& args, const arcade_test::Launch& launch = {}) {
  arcade_test::Process p(ARCADE_EXE, args, launch);
  Result r;
  // finish() gives the exit status and comes before the texts are copied, so that they belong to a
  // run that has ended.
  r.status = p.finish();
  r.out = p.out;
  r.err = p.err;
  return r;
}

// A folder that lasts as long as the object. The destructor also runs when a failed ASSERT returns
// from the test early, so the folder does not stay behind.
struct TempDir {
  fs::path path;
  TempDir() {
    // The process id keeps test programs running side by side apart, and the object's address
    // separates two folders alive in the same process.
    path = fs::temp_directory_path() / ("arcade_cli_" + std::to_string(::getpid()) + "_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};

TEST(ArcadeCli, HeadlessRunReportsItsFrames) {
  TempDir dir;
  // The settings file goes into the test's own folder, so the run does not touch stored progress
  // elsewhere.
  const Result r = runArcade({"--headless", "--frames", "120", "--report", "json", "--settings", (dir.path / "s.db").string()});
  // ASSERT, not EXPECT: after a failed run the output may not be JSON, and parsing it would throw
  // and hide the error text printed here.
  ASSERT_EQ(r.status, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["frames"], 120);
  EXPECT_TRUE(j.contains("stored"));
}

TEST(ArcadeCli, TheReportCountsTheClipsAPlayerWouldHaveHeard) {
  // Autoplay over 900 frames gives the cannon time to fire more than the ten shots asked for
  // below.
  const Result r = runArcade({"--headless", "--memory-store", "--autoplay", "--frames", "900", "--scene", "StoneShooter", "--report", "json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto sounds = nlohmann::json::parse(r.out)["sounds"];
  ASSERT_TRUE(sounds.is_object()) << r.out;
  // value() with a default of 0 turns a missing clip into a failed comparison that prints the
  // whole list, instead of an exception. The count is of starts, so a loop that plays through the
  // run still counts once.
  EXPECT_EQ(sounds.value("shooter_music", 0), 1) << "the music loop starts once: " << sounds.dump();
  EXPECT_GT(sounds.value("shooter_shot", 0), 10) << sounds.dump();
  // A clip listed in the report must have been played, so an entry with a count of 0 is an error
  // too.
  for (const auto& [clip, count] : sounds.items()) EXPECT_GT(count.get<int>(), 0) << clip;
}

TEST(ArcadeCli, ScreenshotOfEachGameIsAPng) {
  TempDir dir;
  for (const char* scene : {"StoneShooter", "Main", "ZURA - dazevuz"}) {
    const fs::path png = dir.path / "shot.png";
    const Result r = runArcade({"--headless", "--memory-store", "--autoplay", "--frames", "120", "--scene", scene, "--screenshot", png.string()});
    ASSERT_EQ(r.status, 0) << scene << ": " << r.err;
    std::ifstream f(png, std::ios::binary);
    // Zeroed first, so a file that is missing or too short leaves bytes that do not match.
    char sig[8] = {};
    f.read(sig, 8);
    // A PNG file begins with the byte 0x89 followed by the letters PNG, so the comparison starts
    // at the second byte and takes three.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG") << scene;
    // The scenes share one file name. Without the removal, a scene that wrote nothing could pass
    // on the picture of the scene before it.
    fs::remove(png);
  }
}

// --assets names where scenes, sounds, fonts and sprites all come from: a copy of the assets whose
// backdrop is plain magenta shows magenta in the picture.
TEST(ArcadeCli, TheAssetsFolderGivesTheSpritesDrawn) {
  TempDir dir;
  const fs::path assets = dir.path / "assets";
  // Works on a full copy because the backdrop is overwritten next, and the source assets must stay
  // as they are.
  fs::copy(ARCADE_SOURCE_ASSETS, assets, fs::copy_options::recursive);
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the executable reads it.
  std::ofstream(assets / "sprites" / "shooter_backdrop.svg", std::ios::trunc)
      << R"(<svg xmlns="http://www.w3.org/2000/svg" width="2200" height="1400"><rect width="2200" height="1400" fill="#ff00ff"/></svg>)";
  const fs::path png = dir.path / "shot.png";
  const Result r = runArcade({"--headless", "--memory-store", "--frames", "30", "--scene", "StoneShooter", "--assets", assets.string(), "--screenshot", png.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  SDL_Surface* loaded = IMG_Load(png.c_str());
  ASSERT_TRUE(loaded) << IMG_GetError();
  // Converted to one known pixel format, whatever format the image loader chose. The conversion
  // makes a new surface, so the loaded one is freed separately on the next line.
  const arcade_test::Picture shot(frontend::SurfacePtr(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0)));
  SDL_FreeSurface(loaded);
  const float w = static_cast<float>(shot.width()), h = static_cast<float>(shot.height());
  // A tenth of the picture is enough, since other things are drawn over the backdrop. At 1280 ×
  // 720, for example, that asks for more than 92,160 magenta pixels.
  EXPECT_GT(shot.count({0.f, 0.f}, {w, h}, {255, 0, 255, 255}), shot.width() * shot.height() / 10);
}

// Arguments of the wrong type, and values of the right type that mean nothing, and an output
// that cannot be written: one line naming what is wrong, status 2, and nothing on disk changed
// (the default settings folder included: XDG_DATA_HOME points into the test's folder).
TEST(ArcadeCli, BadArgumentsGiveOneLineAndStatus2AndChangeNothing) {
  // Where the executable's standard output leads: a pipe the test reads, /dev/full, where a write
  // fails for lack of space, or nowhere because it is closed.
  enum class Out { Pipe, Full, Closed };
  struct Case {
    // An argument that begins with "S/" means a path in the case's own folder and is rewritten
    // before the run.
    std::vector<std::string> args;
    const char* said;  // part of the line
    Out out = Out::Pipe;
  } cases[] = {
      {{"--frames", "x"}, "--frames"},
      {{"--frames", "0x10"}, "'0x10' is not a whole number from 0 to 1000000000"},
      {{"--frames", "+5"}, "'+5' is not a whole number"},
      {{"--frames", " 5"}, "' 5' is not a whole number"},
      {{"--frames", "1000000001"}, "--frames"},
      {{"--report", "xml"}, "--report"},
      {{"--no-such-flag"}, "no-such-flag"},
      {{"--scene", "Nope"}, "'Nope'"},
      {{"--scene", ""}, "--scene"},
      {{"--settings", ""}, "--settings"},
      {{"--settings", "S/s.db", "--memory-store"}, "--memory-store"},
      {{"--dt", "0"}, "--dt"},
      {{"--dt", "-0.01"}, "--dt"},
      {{"--dt", "nan"}, "'nan' is not a finite number"},
      {{"--dt", "inf"}, "'inf' is not a finite number"},
      {{"--dt", " 0.1"}, "is not a finite number"},
      {{"--dt", "0.1s"}, "is not a finite number"},
      {{"--input", ""}, "--input"},
      {{"--dt", "2"}, "--dt"},
      {{"--seed", "-1"}, "--seed"},
      {{"--seed", "99999999999999999999999"}, "--seed"},
      {{"--seed", "1.5"}, "--seed"},
      {{"--log-level", "loud"}, "--log-level"},
      {{"--screenshot", ""}, "--screenshot"},
      {{"--screenshot", "/dev/full"}, "/dev/full"},
      {{"--screenshot", "S/no/such/folder/shot.png"}, "shot.png"},
      {{"--memory-store", "--report", "json"}, "cannot write the output: No space left on device", Out::Full},
      {{"--memory-store", "--dump-scene"}, "cannot write the output: No space left on device", Out::Full},
      {{"--memory-store", "--report", "json"}, "standard output is closed", Out::Closed},
      {{"--memory-store", "--dump-scene"}, "standard output is closed", Out::Closed},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case, so what is found in it afterwards was written by this case.
    TempDir dir;
    // The case's arguments are added after these. In the first case the executable gets --frames 3
    // and then --frames x, and must still refuse the second value.
    std::vector<std::string> args{"--headless", "--frames", "3"};
    for (std::string a : c.args) {
      // Replaces just the leading S, so "S/s.db" becomes the folder's path followed by "/s.db".
      // Arguments such as "/dev/full" pass through unchanged.
      if (a.rfind("S/", 0) == 0) a.replace(0, 1, dir.path.string());
      args.push_back(a);
    }
    const std::string said = ::testing::PrintToString(c.args);
    arcade_test::Launch launch{.set = {"XDG_DATA_HOME=" + dir.path.string()}};
    // Opening /dev/full succeeds and writing to it fails, so these cases reach the report or dump
    // before the error appears.
    if (c.out == Out::Full) launch.stdoutFile = "/dev/full";
    launch.closedStdout = c.out == Out::Closed;
    const Result r = runArcade(args, launch);
    EXPECT_EQ(r.status, 2) << said << ": " << r.err;
    // Exactly one newline means one complete line: neither an empty error text nor a message with
    // further lines under it passes.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << said << ": " << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << said << ": " << r.err;
    EXPECT_TRUE(r.out.empty()) << said;
    const bool untouched = fs::is_empty(dir.path) || c.args[0] == "--screenshot";
    EXPECT_TRUE(untouched) << said << ": something was written";
  }
}

// One process plays on a settings file at a time: a second is refused with a line naming the
// file, so it cannot overwrite the first one's progress with older values.
TEST(ArcadeCli, ASecondInstanceOnTheSameSettingsFileIsRefused) {
  TempDir dir;
  const fs::path settings = dir.path / "settings.db";
  // Started with fork and not with runArcade, which waits for the end of the run: this instance
  // has to be still playing while the second one starts.
  const pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    // The frame count is large enough that the run lasts until the test kills it.
    execl(ARCADE_EXE, ARCADE_EXE, "--headless", "--autoplay", "--scene", "StoneShooter", "--frames", "100000000",
          "--settings", settings.c_str(), static_cast<char*>(nullptr));
    // Reached when execl fails. _exit ends the child at once, so it does not carry on as a second
    // copy of the test program.
    _exit(127);
  }
  // The first has the file once its store made it.
  for (int i = 0; i < 500 && !fs::exists(settings.string() + "-wal"); ++i) usleep(10000);
  // Just 60 frames, so if the second instance were let in, it would end by itself and fail the
  // status check below, not hang the test.
  const Result second = runArcade({"--headless", "--autoplay", "--scene", "StoneShooter", "--frames", "60", "--settings", settings.string()});
  // The first instance is killed before the checks, and waitpid then collects it, so a failing
  // check leaves no process running.
  kill(first, SIGKILL);
  int status = 0;
  waitpid(first, &status, 0);
  // True when the signal ended it. If it had exited by itself, or had failed to start and left
  // with 127, the second run would not have met a live owner of the file.
  EXPECT_TRUE(WIFSIGNALED(status)) << "the first instance kept playing";
  EXPECT_EQ(second.status, 2) << second.err;
  EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << second.err;
  EXPECT_NE(second.err.find("'" + settings.string() + "'"), std::string::npos) << second.err;
  EXPECT_NE(second.err.find("another process"), std::string::npos) << second.err;
}

// Files past the documented limits are refused before they cost time or memory: a file of more
// than 4 MiB, and a small file that makes more than 20,000 objects through a template.
TEST(ArcadeCli, SceneFilesPastTheLimitsAreRefusedAtOnce) {
  TempDir dir;
  const fs::path big = dir.path / "big.json";
  {
    // The inner braces close the stream, so everything is on disk before file_size and the
    // executable look at it.
    std::ofstream out(big);
    out << "{\"objects\": [";
    // About 25 bytes an entry, so 200,000 entries come to nearly 5 million bytes, past the
    // 4,194,304 of 4 MiB. That is also more than 20,000 objects, so the reason expected below
    // shows that the size is judged first.
    for (int i = 0; i < 200000; ++i) out << (i ? "," : "") << "{\"name\": \"Object" << i << "\"}";
    out << "]}";
  }
  const fs::path many = dir.path / "many.json";
  {
    std::ofstream out(many);
    out << "{\"objects\": [";
    // One object more than the limit, at 13 bytes each with the comma: about 260 kB, far below the
    // size limit.
    for (int i = 0; i < 20001; ++i) out << (i ? "," : "") << "{\"name\":\"o\"}";
    out << "]}";
  }
  // These two check the test's own files: if an entry's text changed and a file landed on the
  // wrong side of 4 MiB, the refusal would come for another reason than the one meant.
  ASSERT_GT(fs::file_size(big), 4u << 20);
  ASSERT_LT(fs::file_size(many), 4u << 20);
  for (const auto& [file, reason] : {std::pair{big, "bytes, more than"}, std::pair{many, "more than 20000 objects"}}) {
    const Result r = runArcade({"--headless", "--frames", "1", "--memory-store", "--scene-file", file.string()});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(file.string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
  }
}

// One broken scene and what the error line must say about it. The name serves as the file's name
// and as the test's name, so it may hold letters, digits and underscores only.
struct Damaged {
  const char* name;
  const char* text;
  const char* where;   // the JSON path (or line/column) the message must name
  const char* reason;  // part of the reason
};

// Empty, because it exists to give TEST_P its parameter; the cases come from the instantiation
// below.
class DamagedSceneFile : public ::testing::TestWithParam<Damaged> {};

TEST_P(DamagedSceneFile, IsRefusedWithOneLineNamingFilePathAndReasonAndNothingWritten) {
  const Damaged& d = GetParam();
  TempDir dir;
  const fs::path scene = dir.path / (std::string(d.name) + ".json");
  // The temporary stream closes at the end of the statement, so the scene is complete before the
  // run.
  std::ofstream(scene) << d.text;
  // The "data" folder is deliberately not created. If it exists after the run, the executable
  // prepared its settings before it had finished checking the scene.
  const fs::path settings = dir.path / "data" / "settings.db";
  const Result r = runArcade({"--headless", "--frames", "5", "--scene-file", scene.string(), "--settings", settings.string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find(scene.string()), std::string::npos) << r.err;
  // The place is checked apart from the reason, so a message that gives the right reason for the
  // wrong element still fails.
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
                "leaves assets/templates"},
        Damaged{"negative_orthographic_size",
                R"({"objects": [{"name": "Cam", "components": [{"type": "Camera", "orthographic": true, "orthographicSize": -5}]}]})",
                "/objects/0/components/0/orthographicSize", "must not be negative"},
        Damaged{"negative_rectangle_size", R"({"objects": [{"name": "A", "rect": {"sizeDelta": [100, -20]}}]})",
                "/objects/0/rect/sizeDelta", "cannot be negative"},
        Damaged{"null_audio_source",
                R"({"objects": [{"name": "S", "components": [{"type": "Quarrix::SoundManager", "miscAudioSource": null}]}]})",
                "/objects/0/components/0/miscAudioSource", "must name an AudioSource"}),
    [](const ::testing::TestParamInfo<Damaged>& i) { return std::string(i.param.name); });

}  // namespace
