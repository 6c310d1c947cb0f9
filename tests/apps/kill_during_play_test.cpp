// The executable killed with SIGKILL at random moments of play, again and again on one settings
// file: after each kill the file passes the integrity check, opens without being moved aside,
// and no value that only rises in play (best score, upgrade levels) went backwards.
// ARCADE_KILLS sets the number of kills (README: the thousand-kill run).

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/store/settings_store.h"

namespace fs = std::filesystem;

namespace {

constexpr int kDefaultKills = 24;
// Values the stone shooter only ever raises.
constexpr const char* kRising[] = {"BestScore", "Power", "Speed"};

int kills() {
  const char* env = std::getenv("ARCADE_KILLS");
  const int n = env ? std::atoi(env) : 0;
  return n > 0 ? n : kDefaultKills;
}

std::string integrity(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
      result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return result;
}

struct Folder {
  fs::path path = fs::temp_directory_path() / ("arcade_kill_" + std::to_string(::getpid()));
  Folder() { fs::create_directories(path); }
  ~Folder() { fs::remove_all(path); }
};

TEST(KillDuringPlay, EveryKillLeavesASoundFileAndNoValueGoesBackwards) {
  Folder folder;
  const fs::path file = folder.path / "settings.db";
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // Most kills land in play; some land while the run starts and opens the file.
  std::uniform_int_distribution<int> wait(0, 600);

  int previous[std::size(kRising)] = {};
  const int rounds = kills();
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round));
    const std::string playSeed = std::to_string(random());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      execl(ARCADE_EXE, ARCADE_EXE, "--headless", "--autoplay", "--scene", "StoneShooter", "--frames", "100000000",
            "--seed", playSeed.c_str(), "--log-level", "off", "--settings", file.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(wait(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended on its own, status " << WEXITSTATUS(status);
    if (!fs::exists(file)) continue;  // killed before the store made its file

    ASSERT_EQ(integrity(file), "ok");
    engine::Log log;
    log.setConsole(false);
    engine::LogCapture capture(log);
    {
      auto store = engine::SettingsStore::open(file, log);
      ASSERT_TRUE(store->saves());
      EXPECT_TRUE(capture.errors().empty() && capture.warnings().empty())
          << (capture.errors().empty() ? capture.warnings() : capture.errors()).front();
      for (size_t k = 0; k < std::size(kRising); ++k) {
        const int now = store->getInt(kRising[k]);
        EXPECT_GE(now, previous[k]) << kRising[k] << " went backwards";
        previous[k] = now;
      }
    }
    for (const auto& entry : fs::directory_iterator(folder.path))
      ASSERT_EQ(entry.path().filename().string().find(".damaged"), std::string::npos) << entry.path();
  }
  EXPECT_GT(previous[0], 0) << "no kill came after a game was scored";
}

}  // namespace
