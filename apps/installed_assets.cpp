#include "apps/installed_assets.h"

#include <system_error>

// The data folder relative to the executable's folder, as the install rules lay them out.
#ifndef ARCADE_INSTALL_ASSETS_FROM_BIN
#define ARCADE_INSTALL_ASSETS_FROM_BIN "../share/arcade"
#endif

namespace arcade {

std::filesystem::path installedAssetsBeside(const std::filesystem::path& executable) {
  if (executable.empty() || !executable.has_parent_path()) return {};
  const std::filesystem::path folder = (executable.parent_path() / ARCADE_INSTALL_ASSETS_FROM_BIN).lexically_normal();
  std::error_code error;
  if (!std::filesystem::is_regular_file(folder / "build.json", error)) return {};
  return folder;
}

std::filesystem::path installedAssetsFolder() {
#ifdef __EMSCRIPTEN__
  // The browser has no executable file, and node's would name node's own tree.
  return {};
#else
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return installedAssetsBeside(self);
#endif
}

}  // namespace arcade
