#pragma once
// Where the application keeps its settings file: the user's data folder by default, the file a
// given path names through symbolic links, and what stands there when it is not a file.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// $XDG_DATA_HOME/<appName>/settings.db; an empty or relative XDG_DATA_HOME counts as unset, and
// then ~/.local/share/<appName>/settings.db (home from $HOME, else the password database).
std::filesystem::path defaultSettingsPath(std::string_view appName);

// The path with every symbolic link of its last part followed (a link to a missing file gives
// the missing file's path), so the file, its journal and a moved-aside copy sit side by side.
// Empty when the links go round in a loop.
std::filesystem::path followLinks(const std::filesystem::path& path);

// What stands at `path` when it is neither a regular file nor nothing: "a folder", "a FIFO",
// "a character device" and so on; empty for a regular file or a missing one. Not followed
// through a symbolic link.
std::string whatStandsAt(const std::filesystem::path& path);

}  // namespace engine
