#include "engine/store/settings_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <climits>
#include <cmath>
#include <limits>

#include "store_test_support.h"

using engine::Log;
using engine::LogCapture;
using engine::SettingsStore;
using store_test::TempFolder;

namespace {

struct QuietLog : Log {
  QuietLog() { setConsole(false); }
};

TEST(SettingsStore, TypedValuesWithDefaultsAndWrongTypeReads) {
  QuietLog log;
  auto store = SettingsStore::inMemory(log);
  EXPECT_TRUE(store->path().empty());

  EXPECT_EQ(store->getInt("missing"), 0);
  EXPECT_EQ(store->getInt("missing", 1000), 1000);
  EXPECT_EQ(store->getFloat("missing"), 0.f);
  EXPECT_FALSE(store->hasKey("missing"));

  store->setInt("Power", 3);
  store->setFloat("kill", 2.f);
  EXPECT_EQ(store->getInt("Power", 1), 3);
  EXPECT_EQ(store->getFloat("kill"), 2.f);
  // A read of the other type is a read of nothing; the key is still there.
  EXPECT_EQ(store->getFloat("Power", 9.5f), 9.5f);
  EXPECT_EQ(store->getInt("kill", -4), -4);
  EXPECT_TRUE(store->hasKey("Power"));
  EXPECT_TRUE(store->hasKey("kill"));

  // Writing the other type replaces the type, even when the bit pattern is the same (0, 0.f).
  store->setInt("zero", 0);
  store->setFloat("zero", 0.f);
  EXPECT_EQ(store->getInt("zero", 7), 7);
  EXPECT_EQ(store->getFloat("zero", 7.f), 0.f);

  // Keys are case-sensitive.
  store->setInt("Speed", 2);
  EXPECT_FALSE(store->hasKey("speed"));
  EXPECT_EQ(store->getInt("SPEED", 1), 1);

  store->commit();
  EXPECT_EQ(store->getInt("Power"), 3);
  EXPECT_EQ(store->pendingChanges(), 0u);
}

TEST(SettingsStore, DeleteOneAndDeleteAllWithWritesAroundThem) {
  QuietLog log;
  auto store = SettingsStore::inMemory(log);
  store->setInt("score", 40);
  store->setInt("lnumber", 2);
  store->commit();

  store->deleteKey("score");
  store->deleteKey("never-there");
  EXPECT_FALSE(store->hasKey("score"));
  EXPECT_EQ(store->getInt("score", 5), 5);
  store->setInt("score", 8);  // written again in the frame of its deletion
  EXPECT_EQ(store->getInt("score"), 8);
  store->deleteKey("score");
  store->commit();
  EXPECT_FALSE(store->hasKey("score"));
  EXPECT_EQ(store->getInt("lnumber"), 2);

  store->deleteAll();
  EXPECT_FALSE(store->hasKey("lnumber"));
  store->setInt("gamelevel", 1);  // the campaign writes right after its full reset
  store->commit();
  EXPECT_EQ(store->getInt("gamelevel"), 1);
  EXPECT_FALSE(store->hasKey("lnumber"));
}

// Written in one store, committed, and read back from the file by another one.
class StoreFile : public ::testing::Test {
 protected:
  std::unique_ptr<SettingsStore> open() { return SettingsStore::open(file, log); }
  QuietLog log;
  TempFolder folder;
  std::filesystem::path file = folder / "nested/folders/settings.db";
};

TEST_F(StoreFile, ReopenSeesCommittedFramesOnly) {
  auto writer = open();
  ASSERT_EQ(writer->path(), file);
  writer->setInt("CoinsCount", 1005);
  writer->setFloat("speedshoot", 0.45f);
  writer->setInt("score", 12);
  writer->setInt("lnumber", 3);
  writer->setInt("", -1);                          // an empty key is a key
  writer->setInt(std::string_view("a\0b", 3), 4);  // so is one with a zero byte
  writer->commit();

  // A frame that has not ended yet: none of it is in the file.
  writer->setInt("CoinsCount", 1010);
  writer->deleteKey("score");
  writer->deleteAll();
  writer->setInt("gamelevel", 1);
  {
    auto reader = store_test::openCopy(file, log);
    EXPECT_EQ(reader->getInt("CoinsCount"), 1005);
    EXPECT_EQ(reader->getFloat("speedshoot"), 0.45f);
    EXPECT_EQ(reader->getInt("speedshoot", -1), -1);  // the type is kept in the file too
    EXPECT_EQ(reader->getInt("score"), 12);
    EXPECT_EQ(reader->getInt(""), -1);
    EXPECT_EQ(reader->getInt(std::string_view("a\0b", 3)), 4);
    EXPECT_FALSE(reader->hasKey("a"));
    EXPECT_FALSE(reader->hasKey("gamelevel"));
  }

  writer->commit();  // the frame ends: the full reset and the write after it land together
  auto reader = store_test::openCopy(file, log);
  EXPECT_EQ(reader->getInt("gamelevel"), 1);
  for (const char* gone : {"CoinsCount", "speedshoot", "score", "lnumber", ""})
    EXPECT_FALSE(reader->hasKey(gone)) << gone;

  writer->setInt("lnumber", 4);
  writer->commit();
  writer->deleteKey("lnumber");
  writer->commit();
  EXPECT_FALSE(store_test::openCopy(file, log)->hasKey("lnumber"));
}

TEST_F(StoreFile, ValuesRoundTripBitForBit) {
  const float floats[] = {-0.f,
                          0.f,
                          0.1f,
                          -1.5e-42f,  // subnormal
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::lowest(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN(),
                          std::bit_cast<float>(0xFFC12345u)};  // a NaN with a sign and a payload
  const int ints[] = {INT_MIN, -1, 0, 1, INT_MAX};
  {
    auto store = open();
    for (size_t i = 0; i < std::size(floats); ++i) store->setFloat(store_test::numbered("f", static_cast<long>(i)), floats[i]);
    for (size_t i = 0; i < std::size(ints); ++i) store->setInt(store_test::numbered("i", static_cast<long>(i)), ints[i]);
    store->commit();
  }
  auto store = open();
  for (size_t i = 0; i < std::size(floats); ++i)
    EXPECT_EQ(std::bit_cast<uint32_t>(store->getFloat(store_test::numbered("f", static_cast<long>(i)), 7.f)),
              std::bit_cast<uint32_t>(floats[i]))
        << "float " << i;
  for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(store->getInt(store_test::numbered("i", static_cast<long>(i))), ints[i]);
}

TEST_F(StoreFile, FailingCommitsLogOnceKeepChangesAndRetry) {
  auto store = open();
  store->setInt("CoinsCount", 1000);
  store->commit();

  // Another connection holding the write lock makes our commits fail, as a full disk would.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  LogCapture capture(log);
  store->setInt("CoinsCount", 1005);
  store->commit();
  store->setInt("BestScore", 12);
  store->commit();
  store->commit();
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_NE(capture.errors()[0].find(file.string()), std::string::npos) << capture.errors()[0];
  EXPECT_EQ(store->getInt("CoinsCount"), 1005);  // the game goes on with its values
  EXPECT_EQ(store->pendingChanges(), 2u);

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  store->commit();
  EXPECT_EQ(store->pendingChanges(), 0u);
  EXPECT_TRUE(capture.containsInfo("works again"));
  auto reader = store_test::openCopy(file, log);
  EXPECT_EQ(reader->getInt("CoinsCount"), 1005);
  EXPECT_EQ(reader->getInt("BestScore"), 12);

  // A later failure is a new episode, reported again.
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store->setInt("Power", 2);
  store->commit();
  EXPECT_EQ(capture.errors().size(), 2u);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
}

TEST_F(StoreFile, EntriesThatAreNoSettingAreReportedAndSkipped) {
  open()->setInt("good", 1);  // the destructor commits
  // A hand-edited file: an int entry out of the 32-bit range.
  ASSERT_EQ(store_test::sql(file, "INSERT INTO settings VALUES ('huge', 1, 1099511627776)"), "");
  LogCapture capture(log);
  auto store = open();
  EXPECT_EQ(store->path(), file);
  EXPECT_EQ(store->getInt("good"), 1);
  EXPECT_FALSE(store->hasKey("huge"));
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_NE(capture.errors()[0].find("'huge'"), std::string::npos) << capture.errors()[0];
  EXPECT_NE(capture.errors()[0].find(file.string()), std::string::npos);
}

TEST_F(StoreFile, AFolderThatCannotBeCreatedLeavesAStoreInMemory) {
  store_test::writeBytes(folder / "plain-file", "x");
  const auto impossible = folder / "plain-file/settings.db";
  LogCapture capture(log);
  auto store = SettingsStore::open(impossible, log);
  EXPECT_TRUE(store->path().empty());
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_NE(capture.errors()[0].find(impossible.string()), std::string::npos) << capture.errors()[0];
  store->setInt("score", 4);
  store->commit();
  EXPECT_EQ(store->getInt("score"), 4);
  EXPECT_EQ(store_test::readBytes(folder / "plain-file"), "x");
}

}  // namespace
