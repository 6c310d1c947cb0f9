/*
 * Steps a complete battle application at a fixed sixtieth of a second, so that the tests decide
 * when time passes and read the results from the store, the recorded sounds and the tagged
 * objects. The constructor works in a required order: services first, then the template files,
 * then the filled type registry handed to the assets, and last the objects that use them. Derived
 * fixtures add their own towers or enemies on top. The destructor removes the template folder
 * again.
 */
#pragma once
// A battle built in code for the combat tests: an application with an in-memory store, a
// recording sound output behind a sound table, 3D physics, input and a template folder of
// small templates written by the test. The campaign controller and the penguin's health are
// present as switched-off components, so only the components under test run.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/install_assets.h"
#include "engine/assets/template_ref.h"
#include "engine/audio/audio.h"
#include "engine/audio/recording_audio_output.h"
#include "engine/animation/register_animation.h"
#include "engine/audio/register_audio.h"
#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/register_physics3d.h"
#include "engine/render/register_render.h"
#include "engine/store/settings_store.h"
#include "engine/ui/register_ui.h"
#include "penguin_defense/campaign/coins_manager.h"
#include "penguin_defense/shared/pengwin_health.h"
#include "penguin_defense/combat/register_combat.h"
#include "utilities/audio/audio_manager.h"
#include "utilities/effects/register_utilities_effects.h"
#include "tests/penguin_defense/support/named_sounds.h"

namespace combat_test {

inline const char* const kSoundNames[] = {"404", "speedup", "powerup", "click", "explode", "coins", "ele"};

struct Battle : ::testing::Test {
  engine::Application app;
  engine::LogCapture logs{app.log()};
  engine::SettingsStore* store = nullptr;
  engine::RecordingAudioOutput* sounds = nullptr;
  engine::Input* input = nullptr;
  engine::Physics3D* physics = nullptr;
  std::filesystem::path assets;
  CoinsManager* coins = nullptr;
  PengwinHealth* penguin = nullptr;
  static constexpr double kDt = 1.0 / 60.0;

  Battle() {
    app.log().setConsole(false);
    store = &app.add<engine::SettingsStore>(engine::SettingsStore::inMemory(app.log()));
    sounds = &campaign_test::installNamedSounds(app, kSoundNames);
    input = &engine::installInput(app);
    physics = &engine::installPhysics3D(app);

    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite, test name and process id together keep tests that run in parallel from sharing a
    // folder and deleting each other's templates.
    assets = std::filesystem::temp_directory_path() /
             ("combat_test_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(::getpid()));
    // Clears what an interrupted run with the same process id may have left behind.
    std::filesystem::remove_all(assets);
    std::filesystem::create_directories(assets / "templates");
    // Both shots carry the same tag but different names, so tests count them together by tag and
    // tell the projectile levels apart by name.
    writeTemplate("shot/a", R"({"root": {"name": "ShotA", "tag": "shot"}})");
    writeTemplate("shot/b", R"({"root": {"name": "ShotB", "tag": "shot"}})");
    writeTemplate("fx/puff", R"({"root": {"name": "Puff", "tag": "fx"}})");
    writeTemplate("enemy/plain", R"({"root": {"name": "Spawned", "tag": "spawned"}})");

    engine::Registry registry;
    engine::registerPhysics3D(registry);
    engine::registerRender(registry);
    engine::registerUi(registry);
    engine::registerAudio(registry);
    engine::registerAnimation(registry);
    registerCombat(registry);
    registerUtilitiesEffects(registry);
    // The registry is moved away here, so every component type a template names has to be
    // registered above this line.
    engine::installAssets(app, assets, std::move(registry));

    auto& table = makeObject("Sounds");
    // Kept inactive while the sounds are filled in, so that the AudioManager becomes active with a
    // complete table.
    table.setActive(false);
    campaign_test::fillSoundTable(table.addComponent<AudioManager>(), kSoundNames);
    table.setActive(true);

    auto& gm = makeObject("GameManager");
    coins = &gm.addComponent<CoinsManager>();
    coins->setEnabled(false);
    auto& p = makeObject("PLAYER DEF P");
    penguin = &p.addComponent<PengwinHealth>();
    penguin->setEnabled(false);
    // The component is switched off, so its health is set to full by hand; the enemy tests rely on
    // this starting value being 150.
    penguin->cur_health = penguin->max_health;
  }

  ~Battle() override {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, which matters because an
    // exception leaving a destructor ends the program.
    std::filesystem::remove_all(assets, ec);
  }

  void writeTemplate(const std::string& path, const std::string& json) {
    // The path may name a subfolder: "shot/a" becomes templates/shot/a.json, and the missing
    // folder is created before the file is opened.
    const auto file = assets / "templates" / (path + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << json;
  }

  engine::SceneObject& makeObject(std::string name, engine::SceneObject* parent = nullptr) {
    return app.createObject(std::move(name), parent);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) app.step(kDt);
  }
  // Steps frames until the scaled clock reaches t seconds.
  void runUntil(double t) {
    while (app.time().timePrecise() + 1e-9 < t) app.step(kDt);
  }

  size_t played(const std::string& name) const { return sounds->starts(name).size(); }
  size_t countTagged(const std::string& tag) const { return app.findAllWithTag(tag).size(); }
  std::vector<engine::SceneObject*> tagged(const std::string& tag) const { return app.findAllWithTag(tag); }

  static engine::TemplateRef ref(std::string path) { return engine::TemplateRef{std::move(path)}; }
};

}  // namespace combat_test
