/*
 * Keeps integer and float settings in a memory table and saves the changes to a SQLite file in
 * batches. open() checks the path, takes the file's lock, loads the table and picks the outcome: a
 * store that saves, one that only reads, one that lives in memory, or a refusal by exception.
 * Getters read the table alone; setters and deletions change it and queue the key in dirty_, while
 * deleteAll() raises clearPending_. commit() hands both to the file and, once saved, settle()
 * empties the queue. A store without file_ takes the same path but writes nothing.
 */
#include "engine/store/settings_store.h"

#include <algorithm>
#include <cstring>
#include "engine/std_compat.h"
#include <system_error>
#include <unistd.h>

#include "engine/store/move_aside.h"
#include "engine/store/settings_path.h"
#include "engine/store/sqlite_settings_file.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
std::string quoted(const fs::path& p) {
  std::string out(1, '\'');
  out += p.string();
  out += '\'';
  return out;
}
}  // namespace

SettingsStore::SettingsStore(Log& log) : log_(log) {}

// The last chance to save: changes made since the previous commit() go out here, with no later
// retry if that fails.
SettingsStore::~SettingsStore() { commit(); }

std::unique_ptr<SettingsStore> SettingsStore::inMemory(Log& log) {
  return std::unique_ptr<SettingsStore>(new SettingsStore(log));
}

// The order matters: the path is resolved and inspected first, then the folder is made, then the
// lock is taken (which creates a missing file), and only then does SQLite open it. Problems with
// what is at the path throw Refused; failures of the system return a store without file_, so the
// program can still run.
std::unique_ptr<SettingsStore> SettingsStore::open(const fs::path& given, Log& log) {
  using Kind = SqliteSettingsFile::OpenError::Kind;
  std::unique_ptr<SettingsStore> store(new SettingsStore(log));
  if (given.empty()) throw Refused("settings store: no file was given");
  const fs::path file = followLinks(given);
  if (file.empty()) throw Refused("settings store: " + quoted(given) + " is a loop of symbolic links");
  // The message names the path as given, and the file it leads to when that is another.
  const std::string where =
      "settings store: " + quoted(given) + (file == given ? "" : " (a link to " + quoted(file) + ")");
  auto refusal = [&where](const std::string& what) { return Refused(where + ": " + what + "; nothing was changed"); };
  if (const std::string there = whatStandsAt(file); !there.empty()) throw refusal(there + " is there, not a settings file");
  // The journal's files beside it are SQLite's to make and remove: anything else standing at
  // their paths would make every write fail, so it is refused as the same thing at the file is.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    // The suffix is appended to the name, not joined as a path part: settings.db gives
    // settings.db-wal.
    const fs::path sidecar = file.string() + suffix;
    if (const std::string there = whatStandsAt(sidecar); !there.empty())
      throw refusal(there + " is at " + quoted(sidecar) + ", where its journal's file goes");
  }

  std::error_code ec;
  // A bare name such as settings.db has no parent path, so there is no folder to make. A folder
  // that already exists is not an error.
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  if (ec) {
    log.error(where + ": cannot create its folder " + quoted(file.parent_path()) + ": " + ec.message() +
              "; settings are kept in memory only for this run");
    return store;
  }

  std::string reason;
  // The lock comes before the database is opened, so that a second process using this lock cannot
  // load the file or move it aside at the same time. Held elsewhere, unreadable or not a regular
  // file is refused; a file that cannot be created or a system failure falls back to memory.
  switch (store->lock_.lock(file, kLockWait, reason)) {
    case FileLock::Status::Held: break;
    case FileLock::Status::InUse:
    case FileLock::Status::CannotRead:
    case FileLock::Status::NotRegular: throw refusal(reason);
    case FileLock::Status::Missing:
    case FileLock::Status::Failed:
      log.error(where + ": " + reason + "; settings are kept in memory only for this run");
      return store;
  }

  // Writing needs the file, its folder (where the journal goes) and the journal's files.
  auto forbidsWriting = [](const fs::path& p) { return ::access(p.c_str(), F_OK) == 0 && ::access(p.c_str(), W_OK) != 0; };
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  // The first obstacle found becomes the reason in the warning below; nullptr means that writing
  // looks possible. The folder needs W_OK and X_OK together, because creating a file in it takes
  // both.
  const char* unwritable = !store->lock_.writable()                     ? "it cannot be written"
                           : ::access(folder.c_str(), W_OK | X_OK) != 0 ? "its folder cannot be written"
                           : forbidsWriting(file.string() + "-wal")     ? "its journal file cannot be written"
                           : forbidsWriting(file.string() + "-shm")     ? "its shared-memory file cannot be written"
                                                                        : nullptr;

  SqliteSettingsFile::OpenError error;
  store->file_ = SqliteSettingsFile::open(file, unwritable == nullptr, store->table_, log, error);
  if (!store->file_) {
    switch (error.kind) {
      case Kind::ReadOnly:
        log.warning(where + ": " + (unwritable ? unwritable : error.reason) + "; its " +
                    std::to_string(store->table_.size()) + " values are read, but nothing will be saved this run");
        // file_ stays null while table_ holds the values read, so later changes work in memory and
        // commit() drops them from the queue unsaved.
        store->path_ = file;
        return store;
      case Kind::NotOurs: throw refusal(error.reason);
      case Kind::System:
        log.error(where + ": " + error.reason +
                  "; the file is left as it is and settings are kept in memory only for this run");
        return store;
      case Kind::Damaged: break;
    }
    // Moved while still locked: the lock goes with the file, and is let go once it is aside.
    std::string moveError;
    const std::optional<fs::path> aside = moveAside(file, moveError);
    store->lock_.release();
    if (!aside) {
      log.error(where + " is unusable (" + error.reason + ") and could not be moved aside (" + moveError +
                "); nothing was deleted and settings are kept in memory only for this run");
      return store;
    }
    // moveError can be set although the move succeeded: moveAside() reports a journal file it
    // could not rename that way.
    log.error(where + " is unusable (" + error.reason + "); moved it aside to " + quoted(*aside) +
              " and started with empty settings" + (moveError.empty() ? "" : " (" + moveError + ")"));
    // Whatever the failed open left in table_ must not appear as settings of the fresh file.
    store->table_.clear();
    // The old lock went with the moved file, so the new file, created by this call, needs its own.
    // Another process may get there first, in which case the message below gives the lock's
    // reason, not SQLite's.
    const FileLock::Status again = store->lock_.lock(file, kLockWait, reason);
    if (again == FileLock::Status::Held) store->file_ = SqliteSettingsFile::open(file, true, store->table_, log, error);
    if (!store->file_) {
      store->table_.clear();
      log.error(where + ": cannot create a fresh settings file either (" +
                (again == FileLock::Status::Held ? error.reason : reason) +
                "); settings are kept in memory only for this run");
      return store;
    }
  }
  store->path_ = file;
  return store;
}

const SettingsStore::Slot* SettingsStore::find(std::string_view key) const {
  const auto it = table_.find(key);
  return it == table_.end() ? nullptr : &it->second;
}

// The kind must match, and nothing is converted: after setFloat(key, 1.0f) the bits are
// 0x3F800000, and getInt(key, 7) returns 7.
int SettingsStore::getInt(std::string_view key, int defaultValue) const {
  const Slot* s = find(key);
  return s && s->kind == Kind::Int ? std::bit_cast<int>(s->bits) : defaultValue;
}

float SettingsStore::getFloat(std::string_view key, float defaultValue) const {
  const Slot* s = find(key);
  return s && s->kind == Kind::Float ? std::bit_cast<float>(s->bits) : defaultValue;
}

// A slot alone does not prove that the key exists: a deleted key stays in the table as Absent
// until settle() removes it.
bool SettingsStore::hasKey(std::string_view key) const {
  const Slot* s = find(key);
  return s && s->kind != Kind::Absent;
}

void SettingsStore::setInt(std::string_view key, int value) { write(key, Kind::Int, std::bit_cast<uint32_t>(value)); }

void SettingsStore::setFloat(std::string_view key, float value) {
  write(key, Kind::Float, std::bit_cast<uint32_t>(value));
}

// Values are compared by bits, not by number: 0.0f and -0.0f count as different, while a NaN with
// the same bits counts as unchanged and is not queued again.
void SettingsStore::write(std::string_view key, Kind kind, uint32_t bits) {
  auto it = table_.find(key);
  if (it == table_.end()) it = table_.emplace(std::string(key), Slot{}).first;
  Slot& slot = it->second;
  // Game code rewrites unchanged values every frame; the file already holds those.
  if (slot.kind == kind && slot.bits == bits) return;
  slot.kind = kind;
  slot.bits = bits;
  markDirty(*it);
}

// The slot is marked Absent rather than erased, because commit() still has to pass the deletion to
// the file.
void SettingsStore::deleteKey(std::string_view key) {
  const auto it = table_.find(key);
  if (it == table_.end() || it->second.kind == Kind::Absent) return;
  it->second.kind = Kind::Absent;
  it->second.bits = 0;
  markDirty(*it);
}

// Queued changes are dropped as the clear overrides them. Values set afterwards queue up anew and
// reach the file in the same commit as the clear.
void SettingsStore::deleteAll() {
  table_.clear();
  dirty_.clear();
  clearPending_ = true;
}

// The flag keeps a key in the queue once, however often it changes before the next commit.
void SettingsStore::markDirty(Table::value_type& entry) {
  if (entry.second.dirty) return;
  entry.second.dirty = true;
  dirty_.push_back(entry);
}

// On failure the queue and clearPending_ are left untouched, so the next call tries the whole
// batch again. Both are reset only after a save, or at once when there is no file.
void SettingsStore::commit() {
  if (dirty_.empty() && !clearPending_) return;
  if (file_) {
    std::string error;
    const SqliteSettingsFile::Commit outcome = file_->commit(clearPending_, dirty_, error);
    if (outcome != SqliteSettingsFile::Commit::Saved) {
      // One message per episode: a full disk would otherwise log sixty lines a second. Play goes
      // on with the values in memory; the first frame that finds room saves them all.
      if (!commitFailing_) {
        const std::string kept = std::to_string(pendingChanges()) + " changes are kept in memory and saving is retried every frame";
        if (outcome == SqliteSettingsFile::Commit::DiskFull)
          log_.warning("settings store: the disk holding " + quoted(path_) + " is full (" + error +
                       "): nothing is saved until there is room; " + kept);
        else
          log_.error("settings store: cannot save to " + quoted(path_) + ": " + error + "; " + kept);
      }
      commitFailing_ = true;
      return;
    }
    if (commitFailing_) log_.info("settings store: saving to " + quoted(path_) + " works again");
    commitFailing_ = false;
  }
  clearPending_ = false;
  settle();
}

// Deleted keys leave the table only here, when their deletion no longer has to be saved.
void SettingsStore::settle() {
  for (Table::value_type& entry : dirty_) {
    entry.second.dirty = false;
    if (entry.second.kind != Kind::Absent) continue;
    if (const auto it = table_.find(std::string_view(entry.first)); it != table_.end()) table_.erase(it);
  }
  dirty_.clear();
}

}  // namespace engine

namespace engine {

// Fills intValue or floatValue according to isFloat, turning the stored bits back into the value:
// 0xFFFFFFFF in an Int slot gives -1. Keys deleted but not yet settled are left out, and sorting
// by key makes the result independent of the table's own order.
std::vector<SettingsStore::Entry> SettingsStore::entries() const {
  std::vector<Entry> out;
  for (const auto& [key, slot] : table_) {
    if (slot.kind == Kind::Absent) continue;
    Entry e;
    e.key = key;
    e.isFloat = slot.kind == Kind::Float;
    if (e.isFloat)
      std::memcpy(&e.floatValue, &slot.bits, sizeof(float));
    else
      e.intValue = static_cast<int>(slot.bits);
    out.push_back(std::move(e));
  }
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return out;
}

}  // namespace engine
