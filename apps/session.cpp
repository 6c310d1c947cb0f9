/*
 * Brings an application up in two stages. The constructor installs the services, chooses between
 * window and headless output and keeps a pointer to the registry of scene types; openFirstScene
 * then checks the requested scene, opens the settings store, starts the stone shooter's framework
 * and loads the scene for real. The second stage relies on the registry and assets of the first,
 * and a failed check throws before the store is touched. Both stages find their data through
 * assetsFolder, which works the path out anew from the same options on each call.
 */
#include "apps/session.h"

#include <cstdlib>
#include <stdexcept>

#include "apps/assembly.h"
#include "apps/installed_assets.h"
#include "engine/assets/install_assets.h"
#include "engine/assets/registry.h"
#include "engine/assets/scene_dump.h"
#include "engine/assets/scene_file_source.h"
#include "engine/assets/scene_reader.h"
#include "engine/assets/template_store.h"
#include "engine/audio/audio.h"
#include "engine/audio/recording_audio_output.h"
#include "engine/device/device.h"
#include "engine/device/recording_vibration_output.h"
#include "engine/render/sprite_library.h"
#include "framework/core/auto_loader.h"
#include "frontend/sdl_audio_output.h"
#include "engine/store/settings_path.h"
#include "engine/store/settings_store.h"
#include "frontend/window_runner.h"

#ifndef ARCADE_SOURCE_ASSETS
// A relative path, so this fallback depends on the working directory the program is started from.
#define ARCADE_SOURCE_ASSETS "assets"
#endif

namespace arcade {

std::filesystem::path assetsFolder(const Options& options) {
  if (!options.assets.empty()) return options.assets;
  // A variable that is set but empty counts as unset, so ARCADE_ASSETS="" falls through to the
  // installed tree.
  if (const char* env = std::getenv("ARCADE_ASSETS"); env && *env) return env;
  if (std::filesystem::path installed = installedAssetsFolder(); !installed.empty()) return installed;
  return ARCADE_SOURCE_ASSETS;
}


Session::Session(const Options& options) : options_(options), app_(std::make_unique<engine::Application>(options.seed)) {
  engine::Application& app = *app_;
  app.log().setConsoleLevel(options.logLevel);
  const std::filesystem::path assets = assetsFolder(options);

  installFrameServices(app);
  // A window plays sound through the mixer; headless runs record what would have played.
  // Probe for a display only where one could be (probing prints its own noise otherwise).
  const bool mayHaveDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  // The order matters: the display is probed only after the two cheaper tests pass. The result can
  // be false without --headless, and run() takes that case as its cue to play headless instead.
  windowed_ = !options.headless && mayHaveDisplay && frontend::displayAvailable();
  if (windowed_)
    frontend::installFrontendAudio(app, assets);
  else
    engine::installAudio(app, std::make_unique<engine::RecordingAudioOutput>(app.time(), engine::RecordingAudioOutput::kPlayJournal), assets);
  engine::installDevice(app, std::make_unique<engine::RecordingVibrationOutput>(app.time()));

  // The sprite list is optional: an assets folder without one still gives a working session.
  if (std::filesystem::exists(assets / "sprites.json")) engine::installSprites(app, assets / "sprites.json");
  engine::Registry& registry = engine::installAssets(app, assets, registerEverything());
  // The application owns the registry, so this pointer is good only as long as app_ lives.
  registryRef_ = &registry;
}

Session::~Session() = default;

engine::SettingsStore& Session::store() { return app_->get<engine::SettingsStore>(); }

void Session::openStore() {
  engine::Application& app = *app_;
  // A store already in the application is kept, so the settings options have no effect then.
  if (app.find<engine::SettingsStore>()) return;
  std::unique_ptr<engine::SettingsStore> store;
  if (options_.inMemoryStore)
    store = engine::SettingsStore::inMemory(app.log());
  else
    store = engine::SettingsStore::open(
        options_.settings.empty() ? engine::defaultSettingsPath("arcade") : std::filesystem::path(options_.settings), app.log());
  app.add(std::move(store));
}

void Session::openFirstScene() {
  engine::Application& app = *app_;
  std::string name = options_.scene;
  if (options_.sceneFile.empty() && name.empty()) {
    const auto& list = app.scenes().buildList();
    if (list.empty()) {
      // A program copied without its assets finds no build list at all: say where it looked.
      const std::filesystem::path file = assetsFolder(options_) / "build.json";
      throw std::runtime_error(std::filesystem::is_regular_file(file)
                                   ? "the build list " + file.string() + " names no scene to open"
                                   : "no build list at " + file.string() + ": --assets names the assets folder");
    }
    // With --scene-file the name stays empty, and the checks and the load below go by the file
    // instead.
    name = list.front();
  }
  if (!options_.sceneFile.empty() && !std::filesystem::is_regular_file(options_.sceneFile))
    throw std::runtime_error("cannot open scene file " + options_.sceneFile);
  if (options_.sceneFile.empty() && !app.scenes().source()->has(name))
    throw std::runtime_error("scene '" + name + "' is not in assets/scenes");

  // Bad data must change nothing on disk: the first scene is read once on its own before the
  // settings store is opened (or created) and anything runs.
  {
    // The block ends the probe's life before the real load. A scene named Launcher is read here
    // from scenes/Launcher.json in the assets folder.
    engine::Scene probe(app, "probe", -1);
    const auto file = options_.sceneFile.empty() ? assetsFolder(options_) / "scenes" / (name + ".json") : std::filesystem::path(options_.sceneFile);
    engine::readSceneFile(file, probe, *registryRef_, app.get<engine::TemplateStore>());
  }
  openStore();
  // The stone shooter's framework comes up once, before the first scene.
  Orlix::Core::AutoLoader::LoadAutoLoadableObjects(app);
  if (!options_.sceneFile.empty())
    engine::loadSceneFileNow(app, options_.sceneFile);
  else
    app.scenes().loadNow(name);
}

nlohmann::json Session::dumpScene() const { return engine::dumpScene(*app_, *registryRef_); }

}  // namespace arcade
