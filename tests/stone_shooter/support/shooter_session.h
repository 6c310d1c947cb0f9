#pragma once
// The stone shooter's scene from assets/, on an application assembled the way the executable
// assembles its session (every service, every registered type — the pools read every stored
// template, the campaign's included —, recording sound and vibration, an in-memory store, the
// framework's start-up), for the integration tests.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/animation/animation_system.h"
#include "engine/animation/register_animation.h"
#include "engine/assets/install_assets.h"
#include "engine/assets/registry.h"
#include "engine/audio/audio.h"
#include "engine/audio/recording_audio_output.h"
#include "engine/audio/register_audio.h"
#include "engine/guikit/register_guikit.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/register_physics3d.h"
#include "engine/core/application.h"
#include "engine/device/device.h"
#include "engine/device/recording_vibration_output.h"
#include "engine/input/input.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics2d/register_physics2d.h"
#include "engine/render/register_render.h"
#include "engine/render/sprite_library.h"
#include "engine/store/settings_store.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/event_system.h"
#include "engine/ui/register_ui.h"
#include "framework/core/auto_loader.h"
#include "framework/core/register_framework.h"
#include "penguin_defense/campaign/register_campaign.h"
#include "penguin_defense/combat/register_combat.h"
#include "stone_shooter/register_stone_shooter.h"
#include "utilities/audio/register_utilities_audio.h"
#include "utilities/effects/register_utilities_effects.h"

namespace shooter_test {

struct ShooterSession {
  std::unique_ptr<engine::Application> app;
  engine::RecordingAudioOutput* sounds = nullptr;
  engine::RecordingVibrationOutput* vibrations = nullptr;

  explicit ShooterSession(uint64_t seed) : app(std::make_unique<engine::Application>(seed)) {
    engine::Application& a = *app;
    a.log().setConsole(false);
    const std::filesystem::path assets = ARCADE_SOURCE_ASSETS;
    engine::installInput(a);
    engine::installUi(a);
    engine::installPhysics2D(a);
    engine::installPhysics3D(a);
    engine::tween::installTweens(a);
    engine::installAnimation(a);
    auto out = std::make_unique<engine::RecordingAudioOutput>(a.time());
    sounds = out.get();
    engine::installAudio(a, std::move(out), assets);
    auto vib = std::make_unique<engine::RecordingVibrationOutput>(a.time());
    vibrations = vib.get();
    engine::installDevice(a, std::move(vib));
    if (std::filesystem::exists(assets / "sprites.json")) engine::installSprites(a, assets / "sprites.json");
    engine::Registry r;
    engine::registerPhysics2D(r);
    engine::registerPhysics3D(r);
    engine::registerRender(r);
    engine::registerUi(r);
    engine::registerAudio(r);
    engine::registerAnimation(r);
    engine::registerGuiKit(r);
    Orlix::registerFramework(r);
    Quarrix::registerStoneShooter(r);
    registerCampaign(r);
    registerCombat(r);
    registerUtilitiesAudio(r);
    registerUtilitiesEffects(r);
    engine::installAssets(a, assets, std::move(r));
    a.add<engine::SettingsStore>(engine::SettingsStore::inMemory(a.log()));
    Orlix::Core::AutoLoader::LoadAutoLoadableObjects(a);
    a.scenes().loadNow("StoneShooter");
  }

  engine::SettingsStore& store() { return app->get<engine::SettingsStore>(); }
};

}  // namespace shooter_test
