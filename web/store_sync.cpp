/*
 * Hashes the sizes and times of the store's files and calls the write callback when the hash
 * differs from the last one kept. The constructor counts the files it finds as already written.
 */
#include "web/store_sync.h"

#include <system_error>
#include <utility>

namespace web {

StoreSync::StoreSync(std::filesystem::path storeFile, double minInterval, std::function<void()> write)
    : file_(std::move(storeFile)), minInterval_(minInterval), write_(std::move(write)) {
  written_ = signature();
}

std::uintmax_t StoreSync::signature() const {
  std::uintmax_t sig = 1469598103934665603ull;
  for (const char* suffix : {"", "-wal", "-journal", "-shm"}) {
    std::filesystem::path p = file_;
    p += suffix;
    std::error_code ec;
    const auto size = std::filesystem::file_size(p, ec);
    const auto time = ec ? 0 : std::filesystem::last_write_time(p, ec).time_since_epoch().count();
    // A missing file gives a fixed pair of values, so a journal appearing or vanishing also
    // changes the hash.
    const std::uintmax_t parts[] = {ec ? ~std::uintmax_t{0} : size, static_cast<std::uintmax_t>(time)};
    for (std::uintmax_t v : parts) sig = (sig ^ v) * 1099511628211ull;
  }
  return sig;
}

void StoreSync::write() {
  // Taken before the callback runs, so later changes still count as new.
  written_ = signature();
  ++writes_;
  write_();
}

void StoreSync::afterFrame(double now) {
  // With an interval of 0.25, a write at 10.0 holds the next until 10.25.
  if (now - lastWrite_ < minInterval_) return;
  if (signature() == written_) return;
  lastWrite_ = now;
  write();
}

void StoreSync::flush() {
  if (signature() != written_) write();
}

}  // namespace web
