// A settings file of ours that is damaged is moved aside with its bytes intact, and the store
// starts empty on a fresh file at the same place. (What is not ours: settings_path_table_test.)

#include <gtest/gtest.h>

#include <functional>

#include "engine/store/settings_store.h"
#include "store_test_support.h"

using engine::Log;
using engine::LogCapture;
using engine::SettingsStore;
using store_test::TempFolder;
namespace fs = std::filesystem;

namespace {

// Both fields are used before and during a test: `name` becomes the suffix of the test's name, and
// `make` leaves the damaged file, already closed, at the given path.
struct Damage {
  const char* name;
  std::function<void(const fs::path&)> make;
};

// The 40 filler letters make each key long, so the entry count governs how many pages the file
// has. The store is destroyed on return, so callers read and rewrite the bytes of a closed file.
void ourFileWith(const fs::path& file, int entries) {
  Log log;
  log.setConsole(false);
  auto store = SettingsStore::open(file, log);
  for (int i = 0; i < entries; ++i) store->setInt("key-" + std::to_string(i) + std::string(40, 'x'), i);
  store->commit();
}

// Our file with its header intact and what follows it overwritten with `filler`.
void damagedOurs(const fs::path& f, char filler) {
  ourFileWith(f, 40);
  std::string bytes = store_test::readBytes(f);
  // The first 100 bytes are SQLite's database header and stay as they were. The rest cycles
  // through five values: with filler 'x' the bytes from offset 100 on are 'x', 'y', 'z', '{', '|'
  // and again 'x'.
  for (size_t i = 100; i < bytes.size(); ++i) bytes[i] = static_cast<char>(filler + i % 5);
  store_test::writeBytes(f, bytes);
}

const Damage kDamages[] = {
    {"pages overwritten", [](const fs::path& f) { damagedOurs(f, 'x'); }},
    {"truncated database",
     [](const fs::path& f) {
       ourFileWith(f, 400);  // several pages, so that cutting it loses some
       const std::string bytes = store_test::readBytes(f);
       store_test::writeBytes(f, bytes.substr(0, bytes.size() / 2));
     }},
};

class DamagedFile : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedFile, IsMovedAsideAndTheStoreStartsEmpty) {
  TempFolder folder;
  const fs::path file = folder / "settings.db";
  GetParam().make(file);
  // Read before the store opens, because opening moves this file away and puts a fresh one in its
  // place.
  const std::string original = store_test::readBytes(file);

  Log log;
  log.setConsole(false);
  LogCapture capture(log);
  auto store = SettingsStore::open(file, log);

  const fs::path aside = folder / "settings.db.damaged-1";
  // An assertion that stops the test, since the next line takes element 0.
  ASSERT_EQ(capture.errors().size(), 1u);
  const std::string& message = capture.errors()[0];
  EXPECT_NE(message.find(store_test::quoted(file)), std::string::npos) << message;
  EXPECT_NE(message.find(store_test::quoted(aside)), std::string::npos) << message;
  EXPECT_EQ(store_test::readBytes(aside), original);

  EXPECT_EQ(store->path(), file);
  EXPECT_FALSE(store->hasKey("key-0" + std::string(40, 'x')));
  store->setInt("CoinsCount", 1005);
  store->commit();
  // Closes the store first, so that the integrity check and the second open work on a released
  // file.
  store.reset();
  EXPECT_EQ(store_test::sql(file, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(SettingsStore::open(file, log)->getInt("CoinsCount"), 1005);
  // Still the one error from the first open: reopening the fresh file must not report damage
  // again.
  EXPECT_EQ(capture.errors().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFile, ::testing::ValuesIn(kDamages), [](const auto& test) {
  std::string name = test.param.name;
  // GoogleTest accepts only letters, digits and underscores here, so "truncated database" becomes
  // "truncated_database".
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

TEST(DamagedFileAgain, NeverOverwritesAnEarlierMovedAsideFile) {
  TempFolder folder;
  const fs::path file = folder / "settings.db";
  // A journal left behind under the second name keeps that name taken.
  store_test::writeBytes(folder / "settings.db.damaged-2-wal", "stray");
  Log log;
  log.setConsole(false);
  std::string damaged[3];
  for (int i = 0; i < 3; ++i) {
    // Removes the fresh file the previous round left, so each damaged file is built from nothing.
    // In the first round there is none, and remove() just returns false.
    fs::remove(file);
    // The fillers 'a', 'b' and 'c' give three different contents, which shows below which file
    // landed under which number: 1, 3 and 4.
    damagedOurs(file, static_cast<char>('a' + i));
    damaged[i] = store_test::readBytes(file);
    // The returned store is a temporary, closed at the end of this statement, before the next
    // round removes the file.
    SettingsStore::open(file, log);
  }
  EXPECT_EQ(store_test::readBytes(folder / "settings.db.damaged-1"), damaged[0]);
  EXPECT_FALSE(fs::exists(folder / "settings.db.damaged-2"));
  EXPECT_EQ(store_test::readBytes(folder / "settings.db.damaged-2-wal"), "stray");
  EXPECT_EQ(store_test::readBytes(folder / "settings.db.damaged-3"), damaged[1]);
  EXPECT_EQ(store_test::readBytes(folder / "settings.db.damaged-4"), damaged[2]);
}

}  // namespace
