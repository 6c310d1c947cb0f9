#pragma once
// The stone shooter's scene from assets/, on an application assembled the way the executable
// assembles its session (every service, every registered type — the pools read every stored
// template, the campaign's included —, recording sound and vibration, an in-memory store, the
// framework's start-up), for the integration tests.

#include <filesystem>
#include <memory>
#include <string>

#include "apps/assembly.h"
#include "engine/assets/install_assets.h"
#include "engine/audio/audio.h"
#include "engine/audio/recording_audio_output.h"
#include "engine/core/application.h"
#include "engine/device/device.h"
#include "engine/device/recording_vibration_output.h"
#include "engine/render/sprite_library.h"
#include "engine/store/settings_store.h"
#include "framework/core/auto_loader.h"

namespace shooter_test {

struct ShooterSession {
  std::unique_ptr<engine::Application> app;
  engine::RecordingAudioOutput* sounds = nullptr;
  engine::RecordingVibrationOutput* vibrations = nullptr;

  explicit ShooterSession(uint64_t seed) : app(std::make_unique<engine::Application>(seed)) {
    engine::Application& a = *app;
    a.log().setConsole(false);
    const std::filesystem::path assets = ARCADE_SOURCE_ASSETS;
    arcade::installFrameServices(a);
    auto out = std::make_unique<engine::RecordingAudioOutput>(a.time());
    sounds = out.get();
    engine::installAudio(a, std::move(out), assets);
    auto vib = std::make_unique<engine::RecordingVibrationOutput>(a.time());
    vibrations = vib.get();
    engine::installDevice(a, std::move(vib));
    if (std::filesystem::exists(assets / "sprites.json")) engine::installSprites(a, assets / "sprites.json");
    engine::installAssets(a, assets, arcade::registerEverything());
    a.add<engine::SettingsStore>(engine::SettingsStore::inMemory(a.log()));
    Orlix::Core::AutoLoader::LoadAutoLoadableObjects(a);
    a.scenes().loadNow("StoneShooter");
  }

  engine::SettingsStore& store() { return app->get<engine::SettingsStore>(); }
};

}  // namespace shooter_test
