#pragma once
// Where the application keeps its settings file by default: the user's data folder.

#include <filesystem>
#include <string_view>

namespace engine {

// $XDG_DATA_HOME/<appName>/settings.db; an empty or relative XDG_DATA_HOME counts as unset, and
// then ~/.local/share/<appName>/settings.db (home from $HOME, else the password database).
std::filesystem::path defaultSettingsPath(std::string_view appName);

}  // namespace engine
