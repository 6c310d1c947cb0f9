// The Debian package as CPack makes it from the install rules, read back with dpkg-deb.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace fs = std::filesystem;
using arcade_test::ProgramRun;
using arcade_test::runProgram;

// Both tools must be on the path or the test is skipped; a missing lintian leaves out just the
// last check.
TEST(DebianPackage, CarriesTheTreeWithTheLibrariesItNeeds) {
  for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps"})
    if (!arcade_test::onPath(tool))
      GTEST_SKIP() << tool << " not found (scripts/deps.sh installs dpkg-dev): the package is not built";
  const fs::path out = fs::temp_directory_path() / ("arcade package " + std::to_string(::getpid()));
  fs::create_directories(out);
  // Its destructor removes the folder on every way out of the test, including a failed ASSERT,
  // which returns at once.
  struct Cleanup {
    fs::path p;
    ~Cleanup() { fs::remove_all(p); }
  } cleanup{out};

  const ProgramRun made = runProgram({ARCADE_CPACK, "-G", "DEB", "--config", std::string(ARCADE_BUILD_DIR) + "/CPackConfig.cmake", "-B", out.string()});
  ASSERT_EQ(made.status, 0) << made.out << made.err;
  fs::path deb;
  // The iterator does not go down into subfolders, so a .deb counts only when it lies directly in
  // the output folder.
  for (const auto& entry : fs::directory_iterator(out))
    if (entry.path().extension() == ".deb") deb = entry.path();
  ASSERT_FALSE(deb.empty()) << made.out;

  const ProgramRun version = runProgram({ARCADE_EXE, "--version"});
  ASSERT_EQ(version.out.rfind("arcade ", 0), 0u) << version.out;
  // Skips the 7 characters of "arcade " and drops the final newline: "arcade 1.2.3\n" has 13
  // characters, and 13 - 8 = 5 keeps "1.2.3". The check above makes sure those first 7 are there.
  const std::string number = version.out.substr(7, version.out.size() - 8);
  // The closing underscore ends the version, so 1.2 does not pass for 1.2.1.
  EXPECT_EQ(deb.filename().string().rfind("arcade_" + number + "_", 0), 0u) << deb;

  const ProgramRun info = runProgram({"dpkg-deb", "--info", deb.string()});
  ASSERT_EQ(info.status, 0) << info.err;
  // The newline at the end of a field makes its value match whole; Architecture has none because
  // any value will do.
  for (const std::string& field : std::vector<std::string>{" Package: arcade\n", " Version: " + number + "\n", " Section: games\n", " Architecture: "})
    EXPECT_NE(info.out.find(field), std::string::npos) << field << " in\n" << info.out;
  // The dependencies come from the libraries the executable links, with their versions.
  const size_t depends = info.out.find(" Depends: ");
  ASSERT_NE(depends, std::string::npos) << info.out;
  // Cut to this one line, so a library named in another field cannot satisfy the checks below.
  const std::string line = info.out.substr(depends, info.out.find('\n', depends) - depends);
  // The first two must carry a minimum version, the other two need only be named.
  for (const char* library : {"libc6 (>= ", "libsdl2-2.0-0 (>= ", "libsdl2-ttf-2.0-0", "libsqlite3-0"})
    EXPECT_NE(line.find(library), std::string::npos) << library << " in" << line;

  const ProgramRun contents = runProgram({"dpkg-deb", "--contents", deb.string()});
  ASSERT_EQ(contents.status, 0) << contents.err;
  // Searched with a space before and a newline after, so a longer path that merely contains one of
  // these does not count.
  for (const char* file : {"./usr/games/arcade", "./usr/share/arcade/build.json", "./usr/share/arcade/scenes/Main.json",
                           "./usr/share/applications/" ARCADE_APP_ID ".desktop", "./usr/share/metainfo/" ARCADE_APP_ID ".metainfo.xml",
                           "./usr/share/icons/hicolor/scalable/apps/arcade.svg", "./usr/share/icons/hicolor/256x256/apps/arcade.png",
                           "./usr/share/man/man6/arcade.6.gz", "./usr/share/doc/arcade/copyright", "./usr/share/doc/arcade/changelog.gz"})
    EXPECT_NE(contents.out.find(std::string(" ") + file + "\n"), std::string::npos) << file;
  // Everything is root's and under /usr.
  std::istringstream lines(contents.out);
  for (std::string entry; std::getline(lines, entry);) {
    EXPECT_NE(entry.find(" root/root "), std::string::npos) << entry;
    // The second form is the entry of the archive's root folder itself.
    EXPECT_TRUE(entry.find(" ./usr/") != std::string::npos || entry.ends_with(" ./")) << entry;
  }

  // Debian's checker finds no error in it (its warnings are for people to weigh).
  if (!arcade_test::onPath("lintian")) {
    // Returns instead of skipping, so the checks already made still count as a result.
    std::cout << "lintian not found: the package is not checked against Debian's policy\n";
    return;
  }
  const ProgramRun lint = runProgram({"lintian", deb.string()});
  EXPECT_EQ(lint.status, 0) << lint.out << lint.err;
  EXPECT_EQ(lint.out.find("E: "), std::string::npos) << lint.out;
}
