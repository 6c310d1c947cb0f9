// I/O faults under the settings store, injected by a file layer that fails the n-th operation
// of the system's one. For every n through a frame's commit and the closing that follows it
// (and through opening), the reopened file is sound and holds, for the frame's keys, all the
// old values or all the new ones. A full disk is logged once and play goes on in memory.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "engine/core/application.h"
#include "engine/store/settings_store.h"
#include "faulty_vfs.h"
#include "store_test_support.h"

using engine::Log;
using engine::LogCapture;
using engine::SettingsStore;
using store_test::FaultyVfs;
using store_test::TempFolder;
namespace fs = std::filesystem;

namespace {

// What the file holds before the frame, and what the frame writes: changed ints and floats, a
// key that changes type, a deletion, a new key, and a key the frame leaves alone.
struct Value {
  bool present;
  bool isFloat;
  double value;
};
struct Key {
  const char* name;
  Value before, after;
};
const Key kKeys[] = {
    {"CoinsCount", {true, false, 100}, {true, false, 250}},
    {"Volume", {true, true, 0.5}, {true, true, 0.25}},
    {"Level", {true, false, 3}, {true, true, 3.5}},
    {"Tutorial", {true, false, 1}, {false, false, 0}},
    {"BestScore", {false, false, 0}, {true, false, 9000}},
    {"Language", {true, false, 2}, {true, false, 2}},
};

void apply(SettingsStore& store, const Value& v, const char* key) {
  if (!v.present)
    store.deleteKey(key);
  else if (v.isFloat)
    store.setFloat(key, static_cast<float>(v.value));
  else
    store.setInt(key, static_cast<int>(v.value));
}

bool holds(const SettingsStore& store, const Value& v, const char* key) {
  if (!v.present) return !store.hasKey(key);
  if (v.isFloat) return store.hasKey(key) && store.getFloat(key, -1.f) == static_cast<float>(v.value);
  return store.hasKey(key) && store.getInt(key, -1) == static_cast<int>(v.value);
}

// Which state the store shows for the frame's keys: "old", "new", or a description of the mix.
std::string stateOf(const SettingsStore& store) {
  bool allOld = true, allNew = true;
  std::string mix;
  for (const Key& k : kKeys) {
    const bool isOld = holds(store, k.before, k.name), isNew = holds(store, k.after, k.name);
    allOld = allOld && isOld;
    allNew = allNew && isNew;
    mix += std::string(k.name) + (isOld ? (isNew ? "=both " : "=old ") : (isNew ? "=new " : "=neither "));
  }
  return allNew ? "new" : allOld ? "old" : mix;
}

bool anythingMovedAside(const fs::path& folder) {
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().find(".damaged") != std::string::npos) return true;
  return false;
}

struct StoreFaults : ::testing::Test {
  TempFolder folder;
  fs::path file = folder / "settings.db";
  std::string oldFile;  // the bytes of a closed file holding the old values
  Log log;
  LogCapture capture{log};
  FaultyVfs vfs;

  StoreFaults() {
    log.setConsole(false);
    {
      auto store = SettingsStore::open(file, log);
      for (const Key& k : kKeys) apply(*store, k.before, k.name);
    }
    oldFile = store_test::readBytes(file);
    EXPECT_FALSE(fs::exists(folder / "settings.db-wal")) << "a closed store leaves one file";
  }

  void restoreOldFile() {
    for (const char* extra : {"settings.db-wal", "settings.db-shm"}) fs::remove(folder / extra);
    store_test::writeBytes(file, oldFile);
  }

  // Opens the old file, arms the fault, writes the frame, commits and closes the store.
  // Returns the operations counted from the start of the commit.
  long writeFrameWith(const FaultyVfs::Fault& fault) {
    restoreOldFile();
    auto store = SettingsStore::open(file, log);
    EXPECT_EQ(store->path(), file);
    vfs.arm(fault);
    for (const Key& k : kKeys) apply(*store, k.after, k.name);
    store->commit();
    EXPECT_EQ(stateOf(*store), "new") << "memory always holds the frame";
    store.reset();  // closing commits what is pending and folds the journal into the file
    const long counted = vfs.operations();
    vfs.disarm();
    return counted;
  }

  // The file as a fresh run sees it: sound, ours, and the frame's keys all old or all new.
  std::string reopened() {
    capture.clear();
    auto store = SettingsStore::open(file, log);
    EXPECT_EQ(store->path(), file);
    EXPECT_FALSE(anythingMovedAside(folder.path()));
    EXPECT_TRUE(capture.errors().empty()) << capture.errors().front();
    const std::string state = stateOf(*store);
    store.reset();
    EXPECT_EQ(store_test::sql(file, "PRAGMA integrity_check"), "ok");
    return state;
  }
};

struct Sweep {
  const char* name;
  bool fromThenOn;
  bool tornWrite;
};

TEST_F(StoreFaults, EveryFailingOperationOfAWriteLeavesTheOldFrameOrTheNewOne) {
  const long total = writeFrameWith({});
  ASSERT_EQ(reopened(), "new");
  ASSERT_GT(total, 5);
  RecordProperty("operations", static_cast<int>(total));

  // Once: the fault passes and the next attempt (closing) succeeds, so the frame must arrive.
  // From then on: the disk is gone for the rest of the run, as if the process died there;
  // torn writes leave half of the failing write's bytes behind.
  const Sweep sweeps[] = {{"once", false, false}, {"from then on", true, false}, {"from then on, torn", true, true}};
  for (const Sweep& sweep : sweeps) {
    int sawOld = 0;
    for (long n = 1; n <= total; ++n) {
      FaultyVfs::Fault fault;
      fault.at = n;
      fault.fromThenOn = sweep.fromThenOn;
      fault.tornWrite = sweep.tornWrite;
      writeFrameWith(fault);
      const std::string failed = store_test::operationName(vfs.firstFailure());
      const std::string state = reopened();
      SCOPED_TRACE(std::string(sweep.name) + ", operation " + std::to_string(n) + " (" + failed + ")");
      if (sweep.fromThenOn)
        EXPECT_TRUE(state == "old" || state == "new") << state;
      else
        EXPECT_EQ(state, "new");
      sawOld += state == "old";
      if (HasFailure()) return;
    }
    // Failing the first operations of the commit must have stopped the frame from arriving.
    if (sweep.fromThenOn) {
      EXPECT_GT(sawOld, 0) << sweep.name;
    }
  }
}

TEST_F(StoreFaults, FailingOperationsWhileOpeningNeverMoveASoundFileAside) {
  restoreOldFile();
  vfs.arm({});
  SettingsStore::open(file, log).reset();
  const long total = vfs.operations();
  ASSERT_GT(total, 5);
  RecordProperty("operations", static_cast<int>(total));
  for (const bool fromThenOn : {false, true}) {
    for (long n = 1; n <= total; ++n) {
      SCOPED_TRACE((fromThenOn ? "from then on, operation " : "once, operation ") + std::to_string(n));
      restoreOldFile();
      capture.clear();
      FaultyVfs::Fault fault;
      fault.at = n;
      fault.fromThenOn = fromThenOn;
      vfs.arm(fault);
      {
        auto store = SettingsStore::open(file, log);
        // Either the file was read whole, or the run goes on in memory and says why.
        if (!store->path().empty())
          EXPECT_EQ(stateOf(*store), "old");
        else
          EXPECT_FALSE(capture.errors().empty());
        EXPECT_FALSE(anythingMovedAside(folder.path())) << (capture.errors().empty() ? "" : capture.errors().back());
        vfs.disarm();
      }
      EXPECT_EQ(reopened(), "old");
      if (HasFailure()) return;
    }
  }
}

TEST_F(StoreFaults, AFullDiskIsLoggedOnceAndPlayGoesOnUntilThereIsRoomAgain) {
  restoreOldFile();
  engine::Application app;
  app.log().setConsole(false);
  LogCapture appLog(app.log());
  SettingsStore& store = app.add(SettingsStore::open(file, app.log()));

  FaultyVfs::Fault full;
  full.at = 1;
  full.fromThenOn = true;
  full.ops = store_test::kWrite | store_test::kTruncate;
  full.code = SQLITE_FULL;
  vfs.arm(full);
  for (int frame = 1; frame <= 30; ++frame) {
    store.setInt("CoinsCount", 100 + frame);
    app.step(1.0 / 60.0);
  }
  ASSERT_GT(vfs.failures(), 0);
  EXPECT_TRUE(appLog.errors().empty()) << appLog.errors().front();
  ASSERT_EQ(appLog.warnings().size(), 1u) << "one message for the whole episode";
  EXPECT_TRUE(appLog.containsWarning("full")) << appLog.warnings().front();
  EXPECT_TRUE(appLog.containsWarning("nothing is saved")) << appLog.warnings().front();
  EXPECT_EQ(store.getInt("CoinsCount"), 130);
  EXPECT_GT(store.pendingChanges(), 0u);

  vfs.disarm();  // room again: the next frame saves
  app.step(1.0 / 60.0);
  EXPECT_EQ(store.pendingChanges(), 0u);
  EXPECT_TRUE(appLog.containsInfo("works again"));

  Log other;
  other.setConsole(false);
  EXPECT_EQ(store_test::openCopy(file, other)->getInt("CoinsCount"), 130);
}

TEST_F(StoreFaults, AFullDiskWhenTheFileIsFirstMadeLeavesTheRunInMemory) {
  const fs::path fresh = folder / "new" / "settings.db";
  FaultyVfs::Fault full;
  full.at = 1;
  full.fromThenOn = true;
  full.ops = store_test::kWrite | store_test::kTruncate;
  full.code = SQLITE_FULL;
  vfs.arm(full);
  capture.clear();
  auto store = SettingsStore::open(fresh, log);
  EXPECT_TRUE(store->path().empty());
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_NE(capture.errors()[0].find("full"), std::string::npos) << capture.errors()[0];
  EXPECT_NE(capture.errors()[0].find("in memory"), std::string::npos) << capture.errors()[0];
  EXPECT_FALSE(anythingMovedAside(fresh.parent_path()));
  store->setInt("CoinsCount", 7);
  store->commit();
  EXPECT_EQ(store->getInt("CoinsCount"), 7);
}

}  // namespace
