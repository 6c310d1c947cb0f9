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

}  // namespace engine
