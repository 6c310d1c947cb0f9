#pragma once
// StoreSync: keeps the browser's copy of the settings store up to date. The store's SQLite file
// lives in emscripten's in-memory file system, mounted over IndexedDB (IDBFS); a write to
// IndexedDB happens only when the page asks for one. After every frame the page calls
// afterFrame(): when the store's files changed since the last write (the frame committed), a
// write is asked for at once, unless one was asked for less than `minInterval` seconds ago, in
// which case it waits for the first frame past that. The page also writes when it is hidden or
// closed (idbfs_store.js), so a player loses at most the last `minInterval` seconds of progress,
// and only when the browser itself dies.

#include <cstdint>
#include <filesystem>
#include <functional>

namespace web {

class StoreSync {
 public:
  // `write` starts one write of the file system to IndexedDB.
  StoreSync(std::filesystem::path storeFile, double minInterval, std::function<void()> write);

  // `now`: seconds on a steady clock.
  void afterFrame(double now);
  // Writes now when anything changed since the last write.
  void flush();

  int writes() const { return writes_; }

 private:
  // Sizes and modification times of the store's file and its journals.
  std::uintmax_t signature() const;
  void write();

  std::filesystem::path file_;
  double minInterval_;
  std::function<void()> write_;
  std::uintmax_t written_ = 0;  // the signature at the last write
  double lastWrite_ = -1e300;
  int writes_ = 0;
};

}  // namespace web
