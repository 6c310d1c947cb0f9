#pragma once
// The settings store's file: one SQLite database in WAL mode, read once when opened and written
// one transaction per frame through prepared statements. Private to engine/store.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/store/settings_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteSettingsFile {
 public:
  struct OpenError {
    enum class Kind {
      System,    // the system is in trouble (I/O, memory): nothing was read, the file stays
      Damaged,   // a file of ours that cannot be used: moving it aside helps
      NotOurs,   // not a settings file this program may read or change: it stays as it is
      ReadOnly,  // the entries were read, but the file cannot be written this run
    };
    Kind kind = Kind::System;
    std::string reason;
  };

  // Opens or creates the regular file `file` (for reading only unless `mayWrite`) and loads its
  // entries into `table`. Entries that cannot be read as a setting are logged and skipped (they
  // stay in the file). Without a file, `table` holds the entries only for a ReadOnly error.
  static std::unique_ptr<SqliteSettingsFile> open(const std::filesystem::path& file, bool mayWrite,
                                                  SettingsStore::Table& table, Log& log, OpenError& error);
  ~SqliteSettingsFile();
  SqliteSettingsFile(const SqliteSettingsFile&) = delete;
  SqliteSettingsFile& operator=(const SqliteSettingsFile&) = delete;

  // The journal is folded into the file once it holds this much, and cut back to it then, so it
  // never takes more room than this on the disk (the file itself holds a few pages).
  static constexpr int64_t kJournalLimit = 64 * 1024;

  enum class Commit { Saved, DiskFull, Failed };
  // One transaction: erase everything first when `clearAll`, then each changed entry (an Absent
  // slot is a deletion). All or nothing; on failure `error` says why and the file is unchanged.
  // When the disk is full the journal is folded into the file and emptied, which gives its room
  // back, and the commit is tried once more.
  Commit commit(bool clearAll, const SettingsStore::Changes& changes, std::string& error);

 private:
  struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const;
  };
  using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

  SqliteSettingsFile() = default;
  static bool loadEntries(sqlite3* db, const std::filesystem::path& file, SettingsStore::Table& table, Log& log,
                          OpenError& error);
  bool write(bool clearAll, const SettingsStore::Changes& changes, std::string& error);
  bool step(sqlite3_stmt* s, std::string& error);
  void close();

  sqlite3* db_ = nullptr;
  bool ours_ = false;
  int lastFailure_ = 0;  // the code of the last statement that failed in a commit  // opened as a settings file: closing folds the journal into it
  Statement begin_, commit_, rollback_, upsert_, erase_, eraseAll_;
};

}  // namespace engine
