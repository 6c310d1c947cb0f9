#pragma once
// The engine's persistent settings: typed int and float values under case-sensitive keys, read
// from memory every frame and written to one SQLite file once per frame by commit().

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/system.h"
#include "engine/store/file_lock.h"

namespace engine {

class SqliteSettingsFile;

// Semantics that game code relies on:
// - A key holds one value of one type; writing the other type replaces value and type.
// - Reading a key with the other type returns the default, as does reading an absent key;
//   hasKey is true for either type.
// - Floats are kept bit for bit: negative zero, infinities and NaN (payload included) read back
//   exactly as written. The store does not judge values; game code that must not see NaN checks.
// - Every change is visible to the next read at once. Changes reach the file in one transaction
//   at commit(), which the application calls at the end of every frame, so a frame's changes are
//   kept together or not at all. The destructor commits what is still pending.
// - Disk trouble never stops the game: a failing commit is logged once and retried by the next
//   one; a damaged file of ours is moved aside and the store starts empty.
// - Only what is ours is ever changed: anything else at the path is refused and left alone.
// - One process at a time owns a file: it holds a lock on it from open() to destruction.
// Main thread only.
class SettingsStore : public System {
 public:
  // How long open() waits for another process to let go of the file's locks.
  static constexpr std::chrono::milliseconds kLockWait{2000};

  // Thrown by open() for a path that is not ours to use; nothing at the path was changed.
  class Refused : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  // A store without a file, for tests and for runs that must not touch the disk.
  static std::unique_ptr<SettingsStore> inMemory(Log& log);
  // Opens or creates `file` (and its folders), through symbolic links to the file they name.
  // - a regular file of ours, or none: read, and saved to every frame;
  // - a file of ours that is damaged: moved aside (never deleted), and the store starts empty;
  // - a file that can be read but not written (permissions, a read-only folder, another
  //   program's write lock held for kLockWait): its values are read, nothing is saved;
  // - trouble of the system (no folder can be made, I/O errors): the store runs in memory;
  // each logged once with the reason. Throws Refused, with one line naming the path and what is
  // there, for anything else: a folder, a device, a FIFO, a socket, another program's file, a
  // file of a newer format, a file we may not read, or one another process holds for kLockWait.
  static std::unique_ptr<SettingsStore> open(const std::filesystem::path& file, Log& log);

  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Reads come from memory: no allocation, no I/O.
  int getInt(std::string_view key, int defaultValue = 0) const;
  float getFloat(std::string_view key, float defaultValue = 0.f) const;
  bool hasKey(std::string_view key) const;

  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  void deleteKey(std::string_view key);
  void deleteAll();

  // Writes the changes made since the last successful commit in one transaction. Cheap when
  // nothing changed. On failure the changes stay pending for the next call.
  void commit();
  // As an application service: the frame's changes are committed when the frame ends.
  void onFrameEnd(Application&) override { commit(); }

  // Every stored value, sorted by key (reports and tools; allocates).
  struct Entry {
    std::string key;
    bool isFloat = false;
    int intValue = 0;
    float floatValue = 0.f;
  };
  std::vector<Entry> entries() const;

  // The file the store was read from; empty when it runs in memory.
  const std::filesystem::path& path() const { return path_; }
  // Whether changes reach the file: false in memory and for a file that cannot be written.
  bool saves() const { return file_ != nullptr; }
  // Changes not yet in the file (0 for a store in memory after commit()).
  size_t pendingChanges() const { return dirty_.size() + (clearPending_ ? 1 : 0); }

 private:
  enum class Kind : std::uint8_t { Absent, Int, Float };
  struct Slot {
    Kind kind = Kind::Absent;  // Absent: deleted, kept until the deletion is committed
    bool dirty = false;
    std::uint32_t bits = 0;  // the int, or the float's bit pattern
  };
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
  };
  using Table = std::unordered_map<std::string, Slot, KeyHash, std::equal_to<>>;
  using Changes = std::vector<std::reference_wrapper<Table::value_type>>;
  friend class SqliteSettingsFile;

  explicit SettingsStore(Log& log);
  const Slot* find(std::string_view key) const;
  void write(std::string_view key, Kind kind, std::uint32_t bits);
  void markDirty(Table::value_type& entry);
  void settle();  // after a successful commit: forget dirt, drop committed deletions

  Log& log_;
  Table table_;
  // Entries changed since the last commit. Node pointers of an unordered_map stay valid across
  // rehashing, and entries are erased only by settle() or deleteAll(), which clear this list too.
  Changes dirty_;
  bool clearPending_ = false;
  bool commitFailing_ = false;
  FileLock lock_;  // released after the file is closed (see FileLock::release)
  std::unique_ptr<SqliteSettingsFile> file_;
  std::filesystem::path path_;
};

}  // namespace engine
