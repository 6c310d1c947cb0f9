#include "engine/store/sqlite_settings_file.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include "engine/std_compat.h"
#include <cstdlib>
#include <cstdint>
#include <algorithm>
#include <limits>
#include <string_view>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Marks the file as ours in the database header, so a database of another program found at our
// path is recognised as such instead of being read or altered.
constexpr int kApplicationId = 0x53544E47;
constexpr int kSchemaVersion = 1;
constexpr int kIntKind = 1;
constexpr int kFloatKind = 2;

// Floats are stored as their bit pattern in an integer column: SQLite's REAL would turn NaN into
// NULL and is a double, while the store promises that every float reads back bit for bit.
#define ARCADE_SETTINGS_TABLE                                                   \
  "CREATE TABLE settings("                                                      \
  "  key TEXT PRIMARY KEY NOT NULL,"                                            \
  "  kind INTEGER NOT NULL CHECK (kind IN (1, 2)),"  /* 1 int, 2 float */       \
  "  value INTEGER NOT NULL"  /* the int, or the float's IEEE-754 bits */       \
  ") STRICT, WITHOUT ROWID"
// As SQLite keeps it in the schema: a file of ours holds this one table and nothing else.
constexpr std::string_view kSettingsTable = ARCADE_SETTINGS_TABLE;
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;" ARCADE_SETTINGS_TABLE ";"
    "PRAGMA application_id = 1398033991;"  // kApplicationId
    "PRAGMA user_version = 1;"             // kSchemaVersion
    "COMMIT;";
#undef ARCADE_SETTINGS_TABLE
static_assert(kApplicationId == 1398033991);

// Errors that say the bytes of the file are wrong, as opposed to the system being in trouble
// (busy, out of memory, I/O errors), where moving the file aside would help nothing.
bool isDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// The integrity check reports a page it could not read as a problem of the file, with the
// reason's code ("unable to get the page. error code=266"). A code that is not one of damage
// means the system failed to read the page, which says nothing about the file's bytes.
bool checkHitSystemTrouble(const std::string& report) {
  static constexpr std::string_view kCode = "error code=";
  for (size_t at = report.find(kCode); at != std::string::npos; at = report.find(kCode, at + 1)) {
    const int rc = std::atoi(report.c_str() + at + kCode.size());
    if (!isDamage(rc)) return true;
  }
  return false;
}

std::string describe(sqlite3* db, int rc) {
  const std::string code = sqlite3_errstr(rc);
  const std::string text = db ? sqlite3_errmsg(db) : code;
  return text == code ? text : text + " (" + code + ")";
}

struct Query {
  sqlite3* db;
  sqlite3_stmt* stmt = nullptr;
  int rc;
  Query(sqlite3* d, const char* sql) : db(d), rc(sqlite3_prepare_v2(d, sql, -1, &stmt, nullptr)) {}
  ~Query() { sqlite3_finalize(stmt); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;
  // Steps to the next row; false at the end or on error (then rc says which).
  bool row() {
    if (rc != SQLITE_OK && rc != SQLITE_ROW) return false;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) {
      rc = SQLITE_OK;
      return false;
    }
    return rc == SQLITE_ROW;
  }
};

// Runs a one-row, one-column query such as a pragma.
using OpenError = SqliteSettingsFile::OpenError;

bool queryInt(sqlite3* db, const char* sql, int64_t& out, OpenError& error) {
  Query q(db, sql);
  if (q.row()) {
    out = sqlite3_column_int64(q.stmt, 0);
    return true;
  }
  error = {OpenError::Kind::System, "reading it failed: " + describe(db, q.rc)};
  return false;
}

bool queryText(sqlite3* db, const char* sql, std::string& out, OpenError& error) {
  Query q(db, sql);
  if (q.row()) {
    const auto* text = sqlite3_column_text(q.stmt, 0);
    out = text ? reinterpret_cast<const char*>(text) : "";
    return true;
  }
  error = {OpenError::Kind::System, "reading it failed: " + describe(db, q.rc)};
  return false;
}

}  // namespace

void SqliteSettingsFile::StatementDeleter::operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }

SqliteSettingsFile::~SqliteSettingsFile() { close(); }

void SqliteSettingsFile::close() {
  for (Statement* s : {&begin_, &commit_, &rollback_, &upsert_, &erase_, &eraseAll_}) s->reset();
  // The journal is folded into the file and cut to nothing, so a closed store leaves no journal
  // taking room even where closing could not remove it; the last connection to close removes it.
  if (db_ && ours_) sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

namespace {

// The first bytes of every SQLite database, and where its header keeps the application id.
constexpr std::string_view kDatabaseMagic{"SQLite format 3\0", 16};
constexpr size_t kHeaderSize = 100;
constexpr size_t kUserVersionOffset = 60;
constexpr size_t kApplicationIdOffset = 68;

struct Header {
  bool empty = false;    // a file of no bytes: a database not yet begun
  bool database = false; // begins as an SQLite database does
  uint32_t applicationId = 0;
  uint32_t userVersion = 0;
};

uint32_t bigEndian(const char* bytes) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[i]);
  return v;
}

Header readHeader(const fs::path& file) {
  Header h;
  std::ifstream in(file, std::ios::binary);
  char bytes[kHeaderSize] = {};
  in.read(bytes, sizeof bytes);
  const auto got = static_cast<size_t>(in.gcount());
  h.empty = got == 0;
  h.database = got == kHeaderSize && std::string_view(bytes, kDatabaseMagic.size()) == kDatabaseMagic;
  if (h.database) {
    h.applicationId = bigEndian(bytes + kApplicationIdOffset);
    h.userVersion = bigEndian(bytes + kUserVersionOffset);
  }
  return h;
}

// A URI that opens the file for reading without the journal's sidecar files, which a folder we
// may not write cannot hold; only right when no journal holds frames the file lacks.
std::string immutableUri(const fs::path& file) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const unsigned char c : file.string()) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri + "?immutable=1";
}

bool hasFrames(const fs::path& journal) {
  std::error_code ec;
  const auto size = fs::file_size(journal, ec);
  return !ec && size > 0;
}

std::string otherFormat(int64_t version) {
  return "it has settings format " + std::to_string(version) + ", and this program reads format " +
         std::to_string(kSchemaVersion) + " only";
}

// The number of tables, indexes and such in a database whose journal holds nothing, read
// without making the journal's files beside it; -1 when it cannot be read as a database.
int64_t schemaObjects(const fs::path& file) {
  sqlite3* db = nullptr;
  int64_t objects = -1;
  if (sqlite3_open_v2(immutableUri(file).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
      objects = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return objects;
}

}  // namespace

std::unique_ptr<SqliteSettingsFile> SqliteSettingsFile::open(const fs::path& file, bool mayWrite,
                                                             SettingsStore::Table& table, Log& log,
                                                             OpenError& error) {
  using Kind = OpenError::Kind;
  const Header header = readHeader(file);
  if (!header.empty && !header.database) {
    error = {Kind::NotOurs, "it is not a settings file (it does not begin as an SQLite database does)"};
    return nullptr;
  }
  if (header.database && header.applicationId != 0 && header.applicationId != kApplicationId) {
    error = {Kind::NotOurs, "it is another program's database (application id " +
                                std::to_string(header.applicationId) + "), not a settings file"};
    return nullptr;
  }
  // Damage is ours to mend only in a file that says it is ours; any other stays as it is.
  bool ours = header.applicationId == kApplicationId;
  auto fault = [&ours](int rc) { return !isDamage(rc) ? Kind::System : ours ? Kind::Damaged : Kind::NotOurs; };
  // When the journal holds nothing the header tells it all, and a file that is not ours is
  // refused before a connection could leave journal files beside it.
  const fs::path journal = fs::path(file.string() + "-wal");
  if (!header.empty && !hasFrames(journal)) {
    if (!ours) {
      const int64_t objects = schemaObjects(file);
      if (objects != 0) {
        error = {Kind::NotOurs, objects < 0 ? "it is not a settings file (it cannot be read as a database)"
                                            : "it is another program's database (" + std::to_string(objects) +
                                                  " schema objects), not a settings file"};
        return nullptr;
      }
    } else if (header.userVersion != kSchemaVersion) {
      error = {Kind::NotOurs, otherFormat(header.userVersion)};
      return nullptr;
    }
  }

  std::unique_ptr<SqliteSettingsFile> self(new SqliteSettingsFile);
  const bool immutable = !mayWrite && !hasFrames(journal);
  const int openRc = sqlite3_open_v2(
      immutable ? immutableUri(file).c_str() : file.c_str(), &self->db_,
      (mayWrite ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_URI | SQLITE_OPEN_EXRESCODE, nullptr);
  sqlite3* db = self->db_;
  if (openRc != SQLITE_OK) {
    error = {fault(openRc), "cannot open it: " + describe(db, openRc)};
    return nullptr;
  }
  // Until the file is known to be ours, closing must not fold a journal into it: a file that is
  // moved aside keeps the bytes it had.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // Reading waits a while for another program that is writing the file.
  sqlite3_busy_timeout(db, static_cast<int>(SettingsStore::kLockWait.count()));

  int64_t appId = 0, version = 0, objects = 0;
  auto readInt = [&](const char* sql, int64_t& out) {
    if (queryInt(db, sql, out, error)) return true;
    error.kind = fault(sqlite3_errcode(db));
    return false;
  };
  if (!readInt("PRAGMA application_id", appId) || !readInt("PRAGMA user_version", version) ||
      !readInt("SELECT count(*) FROM sqlite_schema", objects))
    return nullptr;
  ours = appId == kApplicationId;
  const bool fresh = appId == 0 && objects == 0;
  if (!fresh) {
    if (!ours) {
      error = {Kind::NotOurs, "it is another program's database (application id " + std::to_string(appId) + ", " +
                                  std::to_string(objects) + " schema objects), not a settings file"};
      return nullptr;
    }
    if (version != kSchemaVersion) {
      error = {Kind::NotOurs, otherFormat(version)};
      return nullptr;
    }
    std::string check;
    if (!queryText(db, "PRAGMA quick_check", check, error)) {
      error.kind = fault(sqlite3_errcode(db));
      return nullptr;
    }
    if (check != "ok") {
      error = {checkHitSystemTrouble(check) ? Kind::System : Kind::Damaged, "the integrity check failed: " + check};
      return nullptr;
    }
    // A table changed by hand (another constraint, a trigger, an index) could refuse every
    // later write, and the player's progress would never be saved again.
    Query schema(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'settings'");
    std::string tableSql;
    if (schema.row()) {
      const auto* text = sqlite3_column_text(schema.stmt, 0);
      tableSql = text ? reinterpret_cast<const char*>(text) : "";
    } else if (schema.rc != SQLITE_OK) {
      error = {fault(schema.rc), "reading it failed: " + describe(db, schema.rc)};
      return nullptr;
    }
    if (objects != 1 || tableSql != kSettingsTable) {
      error = {Kind::Damaged, "its tables are not those of a settings file (" + std::to_string(objects) +
                                  " schema objects; the settings table is " + (tableSql.empty() ? "missing" : "changed") +
                                  ")"};
      return nullptr;
    }
    if (!loadEntries(db, file, table, log, error)) return nullptr;
  }
  // From here on the values are read: trouble with writing costs saving, never the values.
  // (A fresh file had nothing to read: it failing to be set up is the system's trouble.)
  auto readOnly = [&](std::string reason) {
    error = {fresh && mayWrite ? Kind::System : Kind::ReadOnly, std::move(reason)};
    return nullptr;
  };
  if (!mayWrite) return readOnly("it cannot be written");

  // WAL: a commit appends to the journal and never rewrites the database in place, so a process
  // killed at any instant leaves the last committed transaction readable.
  std::string mode;
  if (!queryText(db, "PRAGMA journal_mode = WAL", mode, error)) return readOnly(error.reason);
  if (mode != "wal") return readOnly("it cannot use a write-ahead journal here (journal mode stays '" + mode + "')");
  // synchronous = NORMAL: in WAL mode every commit is written to the journal before commit()
  // returns, so it survives the death of the process at any moment (the durability the game
  // needs), and the file stays consistent through a power cut, which may only lose the last
  // frames' changes. FULL would add an fsync to every frame that writes, a stall of milliseconds
  // on real disks in the middle of play, to protect settings against a power cut.
  // The journal is folded into the file after the commit that takes it past kJournalLimit and
  // then cut back to that size: left to SQLite's defaults it grows to 4 MB, which on a nearly
  // full disk fills it and stops every later save.
  int64_t pageSize = 0;
  if (!queryInt(db, "PRAGMA page_size", pageSize, error)) return readOnly(error.reason);
  const std::string journalPragmas =
      "PRAGMA journal_size_limit = " + std::to_string(kJournalLimit) +
      "; PRAGMA wal_autocheckpoint = " + std::to_string(std::max<int64_t>(1, kJournalLimit / std::max<int64_t>(pageSize, 512))) + ";";
  char* message = nullptr;
  if (sqlite3_exec(db, journalPragmas.c_str(), nullptr, nullptr, &message) != SQLITE_OK ||
      sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, &message) != SQLITE_OK ||
      (fresh && sqlite3_exec(db, kCreateSchema, nullptr, nullptr, &message) != SQLITE_OK)) {
    const std::string reason = std::string("cannot set it up: ") + (message ? message : sqlite3_errstr(sqlite3_errcode(db)));
    sqlite3_free(message);
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return readOnly(reason);
  }

  auto prepare = [&](const char* sql, Statement& into) {
    sqlite3_stmt* s = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    into.reset(s);
    if (rc != SQLITE_OK) error = {Kind::Damaged, "its tables are not those of a settings file: " + describe(db, rc)};
    return rc == SQLITE_OK;
  };
  if (!prepare("BEGIN IMMEDIATE", self->begin_) || !prepare("COMMIT", self->commit_) ||
      !prepare("ROLLBACK", self->rollback_) ||
      !prepare("INSERT OR REPLACE INTO settings(key, kind, value) VALUES (?1, ?2, ?3)", self->upsert_) ||
      !prepare("DELETE FROM settings WHERE key = ?1", self->erase_) ||
      !prepare("DELETE FROM settings", self->eraseAll_)) {
    table.clear();
    return nullptr;
  }
  // A header may forbid writing a file that reads well (a file format newer than this SQLite
  // writes): a trial write, rolled back, finds that out now rather than at every frame's commit.
  // Another program's write lock held past the wait makes the run one that does not save.
  if (!fresh) {
    char* failure = nullptr;
    const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE; PRAGMA user_version = 1;", nullptr, nullptr, &failure);
    const std::string reason = failure ? failure : sqlite3_errstr(rc);
    sqlite3_free(failure);
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (rc == SQLITE_READONLY || isDamage(rc)) {
      // Plain SQLITE_READONLY on a file, folder and journal we may write: the header's doing.
      table.clear();
      error = {Kind::Damaged, "it cannot be written: " + reason};
      return nullptr;
    }
    if (rc != SQLITE_OK)
      return readOnly((rc & 0xff) == SQLITE_BUSY ? "another program held its write lock for " +
                                                       std::to_string(SettingsStore::kLockWait.count()) + " ms"
                                                 : "it cannot be written: " + reason);
  }
  // From here on a frame never waits for another process's lock: the commit fails, the changes
  // stay pending and the next frame tries again.
  sqlite3_busy_timeout(db, 0);
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  self->ours_ = true;
  return self;
}

bool SqliteSettingsFile::loadEntries(sqlite3* db, const fs::path& file, SettingsStore::Table& table, Log& log,
                                     OpenError& error) {
  Query rows(db, "SELECT key, kind, value FROM settings");
  if (rows.rc != SQLITE_OK) {
    error = {OpenError::Kind::Damaged, "its tables are not those of a settings file: " + describe(db, rows.rc)};
    return false;
  }
  while (rows.row()) {
    const auto* keyText = static_cast<const char*>(sqlite3_column_blob(rows.stmt, 0));
    const int keyLength = sqlite3_column_bytes(rows.stmt, 0);
    const std::string key = keyText ? std::string(keyText, static_cast<size_t>(keyLength)) : std::string();
    const int64_t kind = sqlite3_column_int64(rows.stmt, 1);
    const int64_t value = sqlite3_column_int64(rows.stmt, 2);
    SettingsStore::Slot slot;
    if (kind == kIntKind && value >= std::numeric_limits<int32_t>::min() &&
        value <= std::numeric_limits<int32_t>::max()) {
      slot.kind = SettingsStore::Kind::Int;
      slot.bits = std::bit_cast<uint32_t>(static_cast<int32_t>(value));
    } else if (kind == kFloatKind && value >= 0 && value <= std::numeric_limits<uint32_t>::max()) {
      slot.kind = SettingsStore::Kind::Float;
      slot.bits = static_cast<uint32_t>(value);
    } else {
      // Someone edited the file by hand: keep the row where it is, but do not guess at a value.
      log.error("settings store: '" + file.string() + "': entry '" + key + "' has kind " + std::to_string(kind) +
                " and value " + std::to_string(value) + ", which is no int or float setting; it is ignored");
      continue;
    }
    table.insert_or_assign(key, slot);
  }
  if (rows.rc != SQLITE_OK) {
    table.clear();
    error = {isDamage(rows.rc) ? OpenError::Kind::Damaged : OpenError::Kind::System,
             "reading its entries failed: " + describe(db, rows.rc)};
    return false;
  }
  return true;
}

bool SqliteSettingsFile::step(sqlite3_stmt* s, std::string& error) {
  const int rc = sqlite3_step(s);
  if (rc != SQLITE_DONE) {
    error = describe(db_, rc);
    lastFailure_ = rc;
  }
  sqlite3_reset(s);
  return rc == SQLITE_DONE;
}

SqliteSettingsFile::Commit SqliteSettingsFile::commit(bool clearAll, const SettingsStore::Changes& changes,
                                                      std::string& error) {
  auto attempt = [&] {
    lastFailure_ = SQLITE_OK;
    return write(clearAll, changes, error) ? Commit::Saved
           : (lastFailure_ & 0xff) == SQLITE_FULL ? Commit::DiskFull
                                                  : Commit::Failed;
  };
  const Commit outcome = attempt();
  if (outcome != Commit::DiskFull) return outcome;
  // The frames the journal holds are in the file once it is folded in; emptied, its room on
  // the disk is free again, which is often all this frame needs.
  if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK) return outcome;
  return attempt();
}

bool SqliteSettingsFile::write(bool clearAll, const SettingsStore::Changes& changes, std::string& error) {
  if (!step(begin_.get(), error)) return false;
  bool ok = !clearAll || step(eraseAll_.get(), error);
  for (size_t i = 0; ok && i < changes.size(); ++i) {
    const auto& [key, slot] = changes[i].get();
    sqlite3_stmt* s = slot.kind == SettingsStore::Kind::Absent ? erase_.get() : upsert_.get();
    // SQLITE_STATIC: the key lives in the table, which does not change during the commit.
    sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (slot.kind == SettingsStore::Kind::Int) {
      sqlite3_bind_int(s, 2, kIntKind);
      sqlite3_bind_int64(s, 3, std::bit_cast<int32_t>(slot.bits));
    } else if (slot.kind == SettingsStore::Kind::Float) {
      sqlite3_bind_int(s, 2, kFloatKind);
      sqlite3_bind_int64(s, 3, slot.bits);
    }
    ok = step(s, error);
  }
  ok = ok && step(commit_.get(), error);
  if (!ok && !sqlite3_get_autocommit(db_)) {
    const int failure = lastFailure_;
    std::string ignored;
    step(rollback_.get(), ignored);
    lastFailure_ = failure;
  }
  return ok;
}

}  // namespace engine
