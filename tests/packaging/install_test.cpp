// The installed tree as a player's system has it: laid down by `cmake --install` into a folder
// whose path holds a space, moved and copied, and run from elsewhere.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include <zlib.h>

#include "tests/support/process.h"

namespace fs = std::filesystem;
using arcade_test::ProgramRun;
using arcade_test::runProgram;

namespace {

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string readGzip(const fs::path& file) {
  std::string text;
  if (gzFile in = gzopen(file.c_str(), "rb")) {
    char buf[4096];
    int n;
    while ((n = gzread(in, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    gzclose(in);
  }
  return text;
}

// A scratch folder with a space in its name, gone at the end.
struct Scratch {
  fs::path path = fs::temp_directory_path() / ("arcade install " + std::to_string(::getpid()) + "_" +
                                               std::to_string(reinterpret_cast<uintptr_t>(this)));
  Scratch() { fs::create_directories(path); }
  ~Scratch() { fs::remove_all(path); }
};

fs::path install(const fs::path& prefix) {
  const ProgramRun r = runProgram({ARCADE_CMAKE, "--install", ARCADE_BUILD_DIR, "--prefix", prefix.string()});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  return prefix;
}

// Every file under `root`, relative to it.
std::set<std::string> filesUnder(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) files.insert(fs::relative(entry.path(), root).string());
  return files;
}

nlohmann::json report(const ProgramRun& r) {
  EXPECT_EQ(r.status, 0) << r.err;
  nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << r.out;
  if (j.is_object()) j.erase("residentKiB");  // the process's memory, not the game
  return j;
}

std::vector<std::string> play(const std::string& exe, const char* scene) {
  return {exe, "--headless", "--memory-store", "--autoplay", "--frames", "1800", "--scene", scene, "--report", "json"};
}

}  // namespace

// The tree moved elsewhere and run from another working folder plays both games as the build
// tree does; a copy reads its own assets unless --assets or $ARCADE_ASSETS name others; the
// settings stay in the user's data folder, and nothing is written into the tree.
TEST(InstalledTree, RunsMovedAndCopiedLikeTheBuildTree) {
  Scratch scratch;
  const fs::path placed = install(scratch.path / "first place");
  const fs::path moved = scratch.path / "moved here";
  fs::rename(placed, moved);
  const fs::path work = scratch.path / "work folder";
  fs::create_directories(work);
  const std::string exe = (moved / "bin" / "arcade").string();
  const std::set<std::string> before = filesUnder(moved);

  for (const char* scene : {"StoneShooter", "Main"}) {
    const nlohmann::json built = report(runProgram(play(ARCADE_EXE, scene)));
    const nlohmann::json installed = report(runProgram(play(exe, scene), {.workingFolder = work}));
    EXPECT_EQ(installed, built) << scene;
    EXPECT_EQ(installed.value("scene", ""), scene);
  }

  // A copy whose build list opens the stone shooter first: what runs says whose assets it read.
  const fs::path copy = scratch.path / "a copy";
  fs::copy(moved, copy, fs::copy_options::recursive);
  std::ofstream(copy / "share" / "arcade" / "build.json", std::ios::trunc)
      << R"({"scenes": ["StoneShooter", "Launcher", "Tutorial", "Main", "ZURA - dazevuz"]})";
  const std::string copied = (copy / "bin" / "arcade").string();
  const std::vector<std::string> firstScene = {"--headless", "--memory-store", "--frames", "10", "--report", "json"};
  const fs::path empty = scratch.path / "no assets";
  fs::create_directories(empty);
  struct Case {
    const char* what;
    std::vector<std::string> extra;
    std::vector<std::string> env;  // "NAME=value"
    std::string scene;  // the scene opened, or the line refusing the run (status 2)
    bool refused = false;
  } cases[] = {
      {"its own assets", {}, {}, "StoneShooter"},
      {"--assets", {"--assets", ARCADE_SOURCE_ASSETS}, {}, "Launcher"},
      {"$ARCADE_ASSETS", {}, {"ARCADE_ASSETS=" + std::string(ARCADE_SOURCE_ASSETS)}, "Launcher"},
      {"--assets over $ARCADE_ASSETS", {"--assets", (copy / "share" / "arcade").string()}, {"ARCADE_ASSETS=" + std::string(ARCADE_SOURCE_ASSETS)}, "StoneShooter"},
      {"$ARCADE_ASSETS naming a folder with no assets", {}, {"ARCADE_ASSETS=" + empty.string()},
       "arcade: no build list at " + (empty / "build.json").string() + ": --assets names the assets folder\n", true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {copied};
    argv.insert(argv.end(), firstScene.begin(), firstScene.end());
    argv.insert(argv.end(), c.extra.begin(), c.extra.end());
    const ProgramRun r = runProgram(argv, {.set = c.env, .workingFolder = work});
    if (c.refused) {
      EXPECT_EQ(r.status, 2) << c.what;
      EXPECT_EQ(r.err, c.scene) << c.what;
      EXPECT_EQ(r.out, "") << c.what;
    } else {
      EXPECT_EQ(report(r).value("scene", ""), c.scene) << c.what;
    }
  }

  // Without --settings the store is the user's, as from the build tree.
  const fs::path data = scratch.path / "user data";
  const ProgramRun saved = runProgram({exe, "--headless", "--frames", "10"}, {.set = {"XDG_DATA_HOME=" + data.string()}, .workingFolder = work});
  EXPECT_EQ(saved.status, 0) << saved.err;
  EXPECT_TRUE(fs::is_regular_file(data / "arcade" / "settings.db"));
  EXPECT_EQ(filesUnder(moved), before) << "a run wrote into the installed tree";
  EXPECT_TRUE(fs::is_empty(work)) << "a run wrote into its working folder";
}

// What the desktop and the system's tools look for, at the places they look, and the one version
// that --version, the metadata and the change log all give.
TEST(InstalledTree, CarriesTheDesktopFilesLicencesAndOneVersion) {
  Scratch scratch;
  const fs::path tree = install(scratch.path / "prefix");
  const std::string id = ARCADE_APP_ID;
  for (const char* file : {"bin/arcade", "share/arcade/build.json", "share/icons/hicolor/scalable/apps/arcade.svg",
                           "share/icons/hicolor/256x256/apps/arcade.png", "share/man/man6/arcade.6.gz",
                           "share/doc/arcade/copyright", "share/doc/arcade/changelog.gz"})
    EXPECT_TRUE(fs::is_regular_file(tree / file)) << file;
  EXPECT_EQ(readFile(tree / "share/applications" / (id + ".desktop")), readFile(ARCADE_DESKTOP_ENTRY));

  // The raster icon is 256 px square (the PNG header's width and height).
  const std::string png = readFile(tree / "share/icons/hicolor/256x256/apps/arcade.png");
  ASSERT_GE(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  const auto be32 = [&](size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(png[at + i]);
    return v;
  };
  EXPECT_EQ(be32(16), 256u);
  EXPECT_EQ(be32(20), 256u);

  // The copyright file holds every licence shipped beside a font, up to the full text of a
  // licence the system keeps in common-licenses, which its terms name instead.
  const std::string copyright = readFile(tree / "share/doc/arcade/copyright");
  int licences = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(ARCADE_SOURCE_ASSETS) / "fonts")) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".ttf" || ext == ".otf") continue;
    ++licences;
    std::string terms = readFile(entry.path());
    if (const size_t full = terms.find(", in full:\n"); full != std::string::npos) {
      terms.resize(terms.rfind('\n', full) + 1);
      EXPECT_NE(terms.find("/usr/share/common-licenses/"), std::string::npos) << entry.path() << " names the system's copy";
    }
    EXPECT_NE(copyright.find(terms), std::string::npos) << entry.path();
  }
  EXPECT_GT(licences, 0);
  std::set<std::string> shipped = filesUnder(ARCADE_SOURCE_ASSETS);
  shipped.erase("README.md");
  EXPECT_EQ(filesUnder(tree / "share/arcade"), shipped);

  // One version everywhere.
  const ProgramRun version = runProgram({(tree / "bin/arcade").string(), "--version"});
  ASSERT_EQ(version.status, 0) << version.err;
  std::smatch m;
  const std::string metainfo = readFile(tree / "share/metainfo" / (id + ".metainfo.xml"));
  ASSERT_TRUE(std::regex_search(metainfo, m, std::regex(R"re(<release version="([^"]+)")re"))) << metainfo;
  EXPECT_EQ(version.out, "arcade " + m[1].str() + "\n");
  // Wrong arguments beside --version are refused as without it: one line, status 2.
  for (const std::vector<std::string>& wrong : std::vector<std::vector<std::string>>{
           {"--version", "--no-such-flag"}, {"--frames", "x", "--version"}, {"--version", "--settings", ""}}) {
    std::vector<std::string> argv = {(tree / "bin/arcade").string()};
    argv.insert(argv.end(), wrong.begin(), wrong.end());
    const ProgramRun r = runProgram(argv);
    EXPECT_EQ(r.status, 2) << wrong[0] << " " << wrong[1];
    EXPECT_EQ(r.out, "") << wrong[0] << " " << wrong[1];
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  const std::string changelog = readGzip(tree / "share/doc/arcade/changelog.gz");
  EXPECT_EQ(changelog.rfind("arcade (" + m[1].str() + ") ", 0), 0u) << changelog;
  const std::string manual = readGzip(tree / "share/man/man6/arcade.6.gz");
  EXPECT_NE(manual.find("\"arcade " + m[1].str() + "\""), std::string::npos) << "the manual's title names the version";
  EXPECT_NE(manual.find("\\-\\-headless"), std::string::npos) << "the manual lists the options of --help";
}

// The desktop entry and the metadata as the desktop's own validators read them; their hints
// count as faults.
TEST(InstalledTree, DesktopEntryValidates) {
  if (!arcade_test::onPath("desktop-file-validate"))
    GTEST_SKIP() << "desktop-file-validate not found (scripts/deps.sh installs desktop-file-utils): the desktop entry is not checked";
  const ProgramRun r = runProgram({"desktop-file-validate", ARCADE_DESKTOP_ENTRY});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out + r.err, "");
}

TEST(InstalledTree, MetadataValidates) {
  if (!arcade_test::onPath("appstreamcli"))
    GTEST_SKIP() << "appstreamcli not found (Debian's appstream): the metadata is not checked";
  const ProgramRun r = runProgram({"appstreamcli", "validate", "--no-net", "--pedantic", ARCADE_METAINFO});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  for (const char* hint : {"E: ", "W: ", "I: ", "P: "}) EXPECT_EQ(r.out.find(hint), std::string::npos) << r.out;
}
