#pragma once
// A SQLite file layer for tests that passes every call to the system's default layer and can
// make chosen operations fail: the n-th one once, or every one from the n-th on (a disk that
// died, or filled up). While a FaultyVfs exists it is SQLite's default layer, so the store,
// which names none when it opens its file, goes through it. One at a time; main thread only.

#include <cstdint>
#include <memory>

struct sqlite3_vfs;

namespace store_test {

// The operations a fault may hit, as bits of a mask.
enum Operation : std::uint32_t {
  kOpen = 1u << 0,
  kDelete = 1u << 1,
  kAccess = 1u << 2,
  kRead = 1u << 3,
  kWrite = 1u << 4,
  kTruncate = 1u << 5,
  kSync = 1u << 6,
  kFileSize = 1u << 7,
  kLock = 1u << 8,
  kUnlock = 1u << 9,
  kShmMap = 1u << 10,
  kShmLock = 1u << 11,
  kAllOperations = (1u << 12) - 1,
};

const char* operationName(Operation op);

class FaultyVfs {
 public:
  struct Fault {
    long at = 0;                          // the at-th operation in `ops` since the count began (1-based)
    bool fromThenOn = false;              // false: only that one fails
    std::uint32_t ops = kAllOperations;   // which operations count towards `at` and fail
    int code = 0;                         // 0: the operation's own SQLITE_IOERR_* (SQLITE_CANTOPEN for opens)
    bool tornWrite = false;               // a failing write still writes the first half of its bytes
  };

  FaultyVfs();
  ~FaultyVfs();
  FaultyVfs(const FaultyVfs&) = delete;
  FaultyVfs& operator=(const FaultyVfs&) = delete;

  // Starts counting operations from zero with this fault armed (at = 0: none).
  void arm(const Fault& fault);
  void disarm() { arm(Fault{}); }

  long operations() const { return operations_; }  // counted since arm(), of any kind
  long failures() const { return failures_; }
  // The kind of the first failure since arm(), 0 if none.
  Operation firstFailure() const { return firstFailure_; }

  // Called by the file layer for every operation: the error it is to return, or 0.
  int check(Operation op);
  bool tornWrite() const { return fault_.tornWrite; }
  // The system's layer that every call is passed to.
  sqlite3_vfs* wrapped() const { return real_; }

 private:
  std::unique_ptr<sqlite3_vfs> vfs_;
  sqlite3_vfs* real_;
  sqlite3_vfs* previousDefault_;
  Fault fault_;
  long operations_ = 0, matching_ = 0, failures_ = 0;
  Operation firstFailure_ = Operation{};
};

}  // namespace store_test
