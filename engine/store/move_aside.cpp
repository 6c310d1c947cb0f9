#include "engine/store/move_aside.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <system_error>

#include "engine/std_compat.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

bool isTaken(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

// rename() silently replaces its target; RENAME_NOREPLACE makes the kernel refuse instead, so a
// second program moving files at the same moment cannot make us overwrite its moved-aside file.
// File systems without the flag get a check-then-rename, which is as good as it gets there.
int renameNoReplace(const fs::path& from, const fs::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (isTaken(to)) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

fs::path withSuffix(const fs::path& p, const char* suffix) {
  fs::path out = p;
  out += suffix;
  return out;
}

}  // namespace

std::optional<fs::path> moveAside(const fs::path& file, std::string& error) {
  const fs::path wal = withSuffix(file, "-wal"), shm = withSuffix(file, "-shm");
  for (int n = 1; n < 100000; ++n) {
    const fs::path aside = withSuffix(file, (".damaged-" + std::to_string(n)).c_str());
    const fs::path asideWal = withSuffix(aside, "-wal"), asideShm = withSuffix(aside, "-shm");
    if (isTaken(aside) || isTaken(asideWal) || isTaken(asideShm)) continue;
    const int err = renameNoReplace(file, aside);
    if (err == EEXIST) continue;
    if (err != 0) {
      error = "cannot rename '" + file.string() + "' to '" + aside.string() + "': " + std::strerror(err);
      return std::nullopt;
    }
    // The journal belongs with its database; losing track of it is reported, not fatal, since
    // the main file is already out of the way.
    for (const auto& [from, to] : {std::pair{wal, asideWal}, std::pair{shm, asideShm}}) {
      if (!isTaken(from)) continue;
      if (const int e = renameNoReplace(from, to); e != 0)
        error = "cannot rename '" + from.string() + "' to '" + to.string() + "': " + std::strerror(e);
    }
    return aside;
  }
  error = "no free name to move '" + file.string() + "' aside";
  return std::nullopt;
}

}  // namespace engine
