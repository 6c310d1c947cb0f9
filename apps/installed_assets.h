#pragma once
// The assets of an installed program: the data folder beside the executable's own folder
// (bin/arcade finds ../share/arcade), so an installed tree runs wherever it is moved or copied.

#include <filesystem>

namespace arcade {

// The assets folder of the tree `executable` sits in: the folder holding a build list
// (build.json) at the installed place relative to the executable's folder; empty when there is
// none (a build tree, an empty path).
std::filesystem::path installedAssetsBeside(const std::filesystem::path& executable);

// The same for the running executable (as the system names it, symbolic links resolved); empty
// where the system does not say or the executable is not in an installed tree.
std::filesystem::path installedAssetsFolder();

}  // namespace arcade
