// The page's write-back of the settings store: a write after a frame that changed the store's
// files, no more often than the interval, none for frames that changed nothing, and a flush that
// writes whatever is left.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/store/settings_store.h"
#include "web/store_sync.h"

namespace {

namespace fs = std::filesystem;

struct StoreSyncTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("arcade-store-sync-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path file = dir / "settings.db";
  int writes = 0;

  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // A commit as the file system sees it: the file (or a journal) grows.
  void touch(const std::string& suffix = "") {
    std::ofstream(fs::path(file.string() + suffix), std::ios::app) << "x";
  }
};

TEST_F(StoreSyncTest, WritesAfterChangedFramesAtMostOncePerInterval) {
  web::StoreSync sync(file, 0.25, [this] { ++writes; });
  struct Frame {
    double at;
    const char* change;  // nullptr: the frame committed nothing
    int writesAfter;
  };
  const Frame frames[] = {
      {0.00, nullptr, 0},  // nothing there yet
      {0.02, "", 1},       // the first commit writes at once
      {0.10, "", 1},       // too soon: waits
      {0.20, nullptr, 1},  // still too soon, though a change is pending
      {0.28, nullptr, 2},  // the pending change goes out past the interval
      {0.60, nullptr, 2},  // nothing changed since
      {0.70, "-wal", 3},   // a journal's change counts
      {0.80, "-journal", 3},
      {1.00, nullptr, 4},
  };
  for (const Frame& f : frames) {
    if (f.change) touch(f.change);
    sync.afterFrame(f.at);
    EXPECT_EQ(writes, f.writesAfter) << "frame at " << f.at;
  }
  EXPECT_EQ(sync.writes(), writes);
}

TEST_F(StoreSyncTest, FlushWritesWhatIsPendingAndOnlyThat) {
  web::StoreSync sync(file, 10.0, [this] { ++writes; });
  sync.flush();
  EXPECT_EQ(writes, 0) << "nothing changed";
  touch();
  sync.afterFrame(0.0);
  touch();
  sync.afterFrame(0.1);
  EXPECT_EQ(writes, 1);
  sync.flush();
  EXPECT_EQ(writes, 2) << "the pending change, whatever the interval";
  sync.flush();
  EXPECT_EQ(writes, 2);
}

TEST_F(StoreSyncTest, SeesTheRealStoresCommits) {
  engine::Log log;
  log.setConsole(false);
  auto store = engine::SettingsStore::open(file, log);
  store->commit();
  web::StoreSync sync(file, 0.25, [this] { ++writes; });
  sync.afterFrame(0.0);
  EXPECT_EQ(writes, 0) << "an opened store with no change writes nothing";
  store->setInt("Speed", 2);
  store->commit();
  sync.afterFrame(1.0);
  EXPECT_EQ(writes, 1);
  store->commit();  // nothing pending
  sync.afterFrame(2.0);
  EXPECT_EQ(writes, 1);
}

}  // namespace
