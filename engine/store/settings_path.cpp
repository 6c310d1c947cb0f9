#include "engine/store/settings_path.h"

#include <cstdlib>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace engine {

namespace fs = std::filesystem;

namespace {

fs::path homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  // No HOME (a service, a stripped environment): ask the password database.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      *found->pw_dir)
    return found->pw_dir;
  return {};  // nowhere better: relative to the working folder
}

}  // namespace

fs::path defaultSettingsPath(std::string_view appName) {
  fs::path base;
  // The base-directory convention says relative values are to be ignored, like empty ones.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
    base = xdg;
  else
    base = homeFolder() / ".local" / "share";
  return base / fs::path(std::string(appName)) / "settings.db";
}

fs::path followLinks(const fs::path& path) {
  fs::path at = path;
  std::error_code ec;
  // As many links as the system itself follows before it calls it a loop.
  for (int hops = 0; hops < 40; ++hops) {
    if (!fs::is_symlink(fs::symlink_status(at, ec))) return at;
    const fs::path target = fs::read_symlink(at, ec);
    if (ec) return at;
    at = target.is_absolute() ? target : at.parent_path() / target;
  }
  return {};
}

std::string whatStandsAt(const fs::path& path) {
  std::error_code ec;
  switch (fs::symlink_status(path, ec).type()) {
    case fs::file_type::regular:
    case fs::file_type::not_found: return {};
    case fs::file_type::directory: return "a folder";
    case fs::file_type::character: return "a character device";
    case fs::file_type::block: return "a block device";
    case fs::file_type::fifo: return "a FIFO";
    case fs::file_type::socket: return "a socket";
    case fs::file_type::symlink: return "a symbolic link";
    default: break;
  }
  return ec ? "something that cannot be inspected (" + ec.message() + ")" : "something that is not a file";
}

}  // namespace engine
