#pragma once
// Puts scene files on an application: the registry and the template store as services, the
// scene source for assets/scenes, and the build list from assets/build.json when there is one.

#include <filesystem>

#include "engine/assets/registry.h"

namespace engine {

class Application;

// Takes over the registry (register every module's types into it first, so messages and
// dumps know their names) and returns the application's copy. Throws SceneFileError for a
// damaged build list; std::logic_error when called twice on one application.
Registry& installAssets(Application& app, const std::filesystem::path& assetsDir, Registry registry = {});

}  // namespace engine
