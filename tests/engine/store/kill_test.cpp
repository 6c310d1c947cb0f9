// A child process writes frame after frame and is killed with SIGKILL at a random moment; the
// file must then hold one whole finished frame, never a part of one, and never be damaged.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "engine/store/settings_store.h"
#include "store_test_support.h"

using engine::Log;
using engine::SettingsStore;
namespace fs = std::filesystem;

namespace {

constexpr int kDerivedKeys = 16;
constexpr int kClearEvery = 37;  // a full reset every so many frames, with writes after it

std::string derivedKey(int i) { return store_test::numbered("k", i); }

// Frame n of the child. Every value is a function of n, so one read tells which frame the file
// holds and whether all of it is there.
void writeFrame(SettingsStore& store, int n) {
  if (n % kClearEvery == 0) {
    store.deleteAll();
    store.setInt("clearedAt", n);
  }
  store.setInt("frame", n);
  for (int i = 0; i < kDerivedKeys; ++i) store.setInt(derivedKey(i), n * 31 + i);
  store.setFloat("half", static_cast<float>(n) * 0.5f);
  if (n % 2)
    store.setInt("odd", n);
  else
    store.deleteKey("odd");
  if (n % kClearEvery == kClearEvery - 1) store.setInt("lastBeforeClear", n);
  store.commit();
}

[[noreturn]] void runChild(const fs::path& file, int reportFd) {
  Log log;
  log.setConsole(false);
  auto store = SettingsStore::open(file, log);
  if (store->path() != file) _exit(3);
  for (int n = store->getInt("frame") + 1;; ++n) {
    writeFrame(*store, n);
    // Only a frame whose commit has returned is reported as finished.
    if (write(reportFd, &n, sizeof n) != sizeof n) _exit(4);
  }
}

void expectWholeFrame(const SettingsStore& store, int frame) {
  SCOPED_TRACE("frame " + std::to_string(frame));
  for (int i = 0; i < kDerivedKeys; ++i) EXPECT_EQ(store.getInt(derivedKey(i), -1), frame * 31 + i);
  EXPECT_EQ(store.getFloat("half", -1.f), static_cast<float>(frame) * 0.5f);
  EXPECT_EQ(store.hasKey("odd"), frame % 2 == 1);
  if (frame % 2) {
    EXPECT_EQ(store.getInt("odd"), frame);
  }
  EXPECT_EQ(store.getInt("clearedAt", -1), frame >= kClearEvery ? frame - frame % kClearEvery : -1);
  EXPECT_EQ(store.getInt("lastBeforeClear", -1), frame % kClearEvery == kClearEvery - 1 ? frame : -1);
}

TEST(SettingsStoreKill, EveryFinishedFrameSurvivesSigkill) {
  store_test::TempFolder folder;
  const fs::path file = folder / "settings.db";
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);

  int stored = 0;
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeFds[0]);
      runChild(file, pipeFds[1]);
    }
    close(pipeFds[1]);

    // Some rounds kill the child while it opens the file, the others in the middle of play. A
    // child killed early may not have finished a frame, and then reports none.
    int first = 0, finished = 0;
    if (round % 4 != 0) {
      ASSERT_EQ(read(pipeFds[0], &first, sizeof first), static_cast<ssize_t>(sizeof first));
      finished = first;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended on its own, status " << status;
    for (int n; read(pipeFds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n);) {
      if (first == 0) first = n;
      finished = n;
    }
    close(pipeFds[0]);
    // The child went on from what the file held: a child that opened to fewer settings than
    // were stored would overwrite the player's progress with its own.
    if (first != 0) {
      EXPECT_EQ(first, stored + 1);
    }

    EXPECT_EQ(store_test::sql(file, "PRAGMA integrity_check"), "ok");
    Log log;
    log.setConsole(false);
    auto store = SettingsStore::open(file, log);
    ASSERT_EQ(store->path(), file);
    const int frame = store->getInt("frame");
    // The frame being written when the kill came may or may not have made it; nothing older is
    // lost. Without a finished frame that is the frame after the stored one.
    const int lastKnown = std::max(finished, stored);
    EXPECT_GE(frame, lastKnown);
    EXPECT_LE(frame, lastKnown + 1);
    if (frame > 0) {
      expectWholeFrame(*store, frame);
    }
    // A kill leaves nothing that the store would take for damage and move aside.
    for (const auto& entry : fs::directory_iterator(folder.path()))
      EXPECT_EQ(entry.path().filename().string().find(".damaged"), std::string::npos) << entry.path();
    stored = frame;
  }
  EXPECT_GT(stored, 0);
}

}  // namespace
