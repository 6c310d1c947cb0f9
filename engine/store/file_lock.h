#pragma once
// Holds a settings file for this process alone: an advisory lock on the file itself, which the
// system lets go of when the process ends, however it ends. Private to engine/store.

#include <chrono>
#include <filesystem>
#include <string>

namespace engine {

class FileLock {
 public:
  enum class Status {
    Held,          // ours until release() or destruction
    Missing,       // no file, and it could not be created
    InUse,         // another process held it for the whole wait
    CannotRead,    // the file is there but we may not open it
    NotRegular,    // something else took the file's place
    Failed,        // the system failed (no file handles left, an I/O error)
  };

  FileLock() = default;
  ~FileLock() { release(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Opens `file` for writing if we may, else for reading (creating it empty when missing), never
  // blocking on a FIFO or a device, and takes the lock, waiting up to `wait` for another process
  // to let go. `reason` says what went wrong when the result is not Held.
  Status lock(const std::filesystem::path& file, std::chrono::milliseconds wait, std::string& reason);
  // Closing the descriptor drops the lock. Any other descriptor this process has on the file
  // keeps its own locks only if it is closed after this one: SQLite's record locks of a file
  // go with the first close of any descriptor of it, so the database closes first.
  void release();
  // Whether the file was opened for writing: false when only reading it is allowed.
  bool writable() const { return writable_; }

 private:
  int fd_ = -1;
  bool writable_ = false;
};

}  // namespace engine
