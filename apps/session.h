#pragma once
// A session: the application with every engine service and both games installed, ready to
// open its first scene. The executable and the integration tests build one the same way.

#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "apps/options.h"
#include "engine/core/application.h"

namespace engine {
class Registry;
class SettingsStore;
}  // namespace engine

namespace arcade {

class Session {
 public:
  // Throws engine::SceneFileError for bad data (the build list, a scene file).
  explicit Session(const Options& options);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  engine::Application& app() { return *app_; }
  engine::Registry& registry() { return *registryRef_; }
  engine::SettingsStore& store();
  const Options& options() const { return options_; }
  // Whether the run plays in a window (asked for and a display is there).
  bool windowed() const { return windowed_; }

  // Opens the first scene: --scene-file, else --scene, else the build list's first entry.
  // The settings store is opened only once the scene's data proved good. Throws
  // engine::SceneFileError or std::runtime_error when it cannot be opened.
  void openFirstScene();

  // The live scene tree with every component's fields, as JSON.
  nlohmann::json dumpScene() const;

 private:
  void openStore();

  Options options_;
  bool windowed_ = false;
  engine::Registry* registryRef_ = nullptr;  // the application's, once installed
  std::unique_ptr<engine::Application> app_;
};

// The assets folder: --assets, else $ARCADE_ASSETS, else an installed tree's own (beside the
// executable), else the source tree's assets/.
std::filesystem::path assetsFolder(const Options& options);

}  // namespace arcade
