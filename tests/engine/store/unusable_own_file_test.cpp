// A settings file that carries our marks (application id, format) and reads well, but would
// refuse every write: a table changed by hand, or a header that forbids writing. It is moved
// aside like any other file that is not ours, instead of being kept and never saved to again.

#include <gtest/gtest.h>

#include "engine/store/settings_store.h"
#include "store_test_support.h"

using engine::Log;
using engine::LogCapture;
using engine::SettingsStore;
namespace fs = std::filesystem;

namespace {

struct Change {
  const char* name;
  const char* sql;  // run on the file, or nullptr for the header change
};

const Change kChanges[] = {
    {"constraint", "PRAGMA writable_schema = ON;"
                   "UPDATE sqlite_schema SET sql = replace(sql, '(1, 2)', '(0, 2)') WHERE name = 'settings'"},
    {"trigger", "CREATE TRIGGER refuse BEFORE INSERT ON settings BEGIN SELECT RAISE(ABORT, 'no'); END"},
    {"index", "CREATE INDEX by_value ON settings(value)"},
    {"extra table", "CREATE TABLE notes(text TEXT)"},
    {"header forbids writing", nullptr},
};

// Byte 18 of a database header is the file format version needed to write the file.
void forbidWritingInHeader(const fs::path& file) {
  std::string bytes = store_test::readBytes(file);
  ASSERT_GT(bytes.size(), 100u);
  bytes[18] = 3;
  store_test::writeBytes(file, bytes);
}

class ChangedSchema : public ::testing::TestWithParam<Change> {};

TEST_P(ChangedSchema, IsMovedAsideAndSavingWorks) {
  store_test::TempFolder folder;
  const fs::path file = folder / "settings.db";
  Log log;
  log.setConsole(false);
  SettingsStore::open(file, log)->setInt("CoinsCount", 10);
  if (GetParam().sql)
    ASSERT_EQ(store_test::sql(file, GetParam().sql).rfind("error", 0), std::string::npos);
  else
    forbidWritingInHeader(file);

  LogCapture capture(log);
  {
    auto store = SettingsStore::open(file, log);
    EXPECT_TRUE(capture.containsError("moved it aside")) << (capture.errors().empty() ? "" : capture.errors()[0]);
    EXPECT_TRUE(fs::exists(folder / "settings.db.damaged-1"));
    store->setInt("CoinsCount", 20);
    store->commit();
    EXPECT_EQ(store->pendingChanges(), 0u) << capture.errors().back();
  }
  EXPECT_EQ(SettingsStore::open(file, log)->getInt("CoinsCount"), 20);
  EXPECT_EQ(capture.errors().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangedSchema, ::testing::ValuesIn(kChanges), [](const auto& test) {
  std::string name = test.param.name;
  for (char& c : name)
    if (c == ' ') c = '_';
  return name;
});

}  // namespace
