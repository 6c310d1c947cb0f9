// A settings file that cannot be used is moved aside with its bytes intact, and the store starts
// empty on a fresh file at the same place.

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "engine/store/settings_store.h"
#include "store_test_support.h"

using engine::Log;
using engine::LogCapture;
using engine::SettingsStore;
using store_test::TempFolder;
namespace fs = std::filesystem;

namespace {

struct Damage {
  const char* name;
  std::function<void(const fs::path&)> make;
};

void ourFileWith(const fs::path& file, int entries) {
  Log log;
  log.setConsole(false);
  auto store = SettingsStore::open(file, log);
  for (int i = 0; i < entries; ++i) store->setInt("key-" + std::to_string(i) + std::string(40, 'x'), i);
  store->commit();
}

const Damage kDamages[] = {
    {"garbage bytes",
     [](const fs::path& f) {
       std::string bytes(8192, '\0');
       for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
       store_test::writeBytes(f, bytes);
     }},
    {"a few bytes of text", [](const fs::path& f) { store_test::writeBytes(f, "CoinsCount=1000\n"); }},
    {"truncated database",
     [](const fs::path& f) {
       ourFileWith(f, 400);  // several pages, so that cutting it loses some
       const std::string bytes = store_test::readBytes(f);
       store_test::writeBytes(f, bytes.substr(0, bytes.size() / 2));
     }},
    {"database of another program",
     [](const fs::path& f) {
       store_test::sql(f, "CREATE TABLE players(name TEXT, level INTEGER); INSERT INTO players VALUES ('a', 3)");
     }},
    {"our file in an unknown format",
     [](const fs::path& f) {
       ourFileWith(f, 1);
       store_test::sql(f, "PRAGMA user_version = 7");
     }},
    {"a folder",
     [](const fs::path& f) {
       fs::create_directories(f);
       store_test::writeBytes(f / "inside", "kept");
     }},
};

// What stands at a path, for comparing before and after: a file's bytes or a folder's listing.
std::string contents(const fs::path& p) {
  if (!fs::is_directory(p)) return store_test::readBytes(p);
  std::string listing = "folder:";
  for (const auto& e : fs::directory_iterator(p)) listing += e.path().filename().string() + "=" + contents(e.path());
  return listing;
}

class DamagedFile : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedFile, IsMovedAsideAndTheStoreStartsEmpty) {
  TempFolder folder;
  const fs::path file = folder / "settings.db";
  GetParam().make(file);
  const std::string original = contents(file);

  Log log;
  log.setConsole(false);
  LogCapture capture(log);
  auto store = SettingsStore::open(file, log);

  const fs::path aside = folder / "settings.db.damaged-1";
  ASSERT_EQ(capture.errors().size(), 1u);
  const std::string& message = capture.errors()[0];
  EXPECT_NE(message.find(store_test::quoted(file)), std::string::npos) << message;
  EXPECT_NE(message.find(store_test::quoted(aside)), std::string::npos) << message;
  EXPECT_EQ(contents(aside), original);

  EXPECT_EQ(store->path(), file);
  EXPECT_FALSE(store->hasKey("key-0" + std::string(40, 'x')));
  store->setInt("CoinsCount", 1005);
  store->commit();
  store.reset();
  EXPECT_EQ(store_test::sql(file, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(SettingsStore::open(file, log)->getInt("CoinsCount"), 1005);
  EXPECT_EQ(capture.errors().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFile, ::testing::ValuesIn(kDamages), [](const auto& test) {
  std::string name = test.param.name;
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
  for (const char* bytes : {"first", "second", "third"}) {
    store_test::writeBytes(file, bytes);
    SettingsStore::open(file, log);
  }
  EXPECT_EQ(store_test::readBytes(folder / "settings.db.damaged-1"), "first");
  EXPECT_FALSE(fs::exists(folder / "settings.db.damaged-2"));
  EXPECT_EQ(store_test::readBytes(folder / "settings.db.damaged-2-wal"), "stray");
  EXPECT_EQ(store_test::readBytes(folder / "settings.db.damaged-3"), "second");
  EXPECT_EQ(store_test::readBytes(folder / "settings.db.damaged-4"), "third");
}

TEST(DamagedFileAgain, AFileWeMayNotReadIsMovedAside) {
  if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the superuser";
  TempFolder folder;
  const fs::path file = folder / "settings.db";
  ourFileWith(file, 3);
  fs::permissions(file, fs::perms::none);
  Log log;
  log.setConsole(false);
  LogCapture capture(log);
  auto store = SettingsStore::open(file, log);
  EXPECT_TRUE(capture.containsError(file.string() + ".damaged-1"));
  EXPECT_EQ(store->path(), file);
  EXPECT_TRUE(fs::exists(folder / "settings.db.damaged-1"));
}

}  // namespace
