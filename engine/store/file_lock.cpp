#include "engine/store/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace engine {

namespace {

bool forbidden(int err) { return err == EACCES || err == EPERM || err == EROFS; }

}  // namespace

FileLock::Status FileLock::lock(const std::filesystem::path& file, std::chrono::milliseconds wait,
                                std::string& reason) {
  release();
  const auto deadline = std::chrono::steady_clock::now() + wait;
  // O_NONBLOCK: opening a FIFO would otherwise wait for a writer; O_NOCTTY: a terminal put at
  // the path must not become ours.
  constexpr int kFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  for (;;) {
    writable_ = true;
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
    if (fd_ < 0 && forbidden(errno)) {
      writable_ = false;
      fd_ = ::open(file.c_str(), O_RDONLY | kFlags);
      if (fd_ < 0 && errno == ENOENT) {
        reason = "it cannot be created: " + std::string(std::strerror(EACCES));
        return Status::Missing;
      }
      if (fd_ < 0 && forbidden(errno)) {
        reason = "it cannot be read: " + std::string(std::strerror(errno));
        return Status::CannotRead;
      }
    }
    if (fd_ < 0) {
      const int err = errno;
      reason = "cannot open it: " + std::string(std::strerror(err));
      return err == ENOENT ? Status::Missing : Status::Failed;
    }
    struct stat opened {};
    if (::fstat(fd_, &opened) != 0 || !S_ISREG(opened.st_mode)) {
      release();
      reason = "it is not a regular file";
      return Status::NotRegular;
    }
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) {
        reason = "cannot lock it: " + std::string(std::strerror(errno));
        release();
        return Status::Failed;
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        reason = "another process has held it for " + std::to_string(wait.count()) + " ms; one process at a time plays on a settings file";
        release();
        return Status::InUse;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The holder we waited for may have moved the file aside and made a new one in its place:
    // the lock counts only if it is on the file that is at the path now.
    struct stat now {};
    if (::stat(file.c_str(), &now) == 0 && now.st_dev == opened.st_dev && now.st_ino == opened.st_ino) {
      // Opening without O_NONBLOCK's effect on later reads and writes of the descriptor.
      ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
      return Status::Held;
    }
    release();
  }
}

void FileLock::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  writable_ = false;
}

}  // namespace engine
