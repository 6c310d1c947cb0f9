#pragma once
// An application for the stone shooter's tests: every engine service the game uses (2D
// physics, input, user interface, tweens, animation, recording sound and vibration, an
// in-memory store), the framework started with pools for Bullet, Bound and PickedUpCoinText
// from small templates written to a fresh folder, and a scene built in code with an
// orthographic main camera and a touch surface over the whole screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/animation/animation_system.h"
#include "engine/animation/register_animation.h"
#include "engine/assets/install_assets.h"
#include "engine/assets/registry.h"
#include "engine/audio/audio.h"
#include "engine/audio/recording_audio_output.h"
#include "engine/audio/register_audio.h"
#include "engine/core/application.h"
#include "engine/device/device.h"
#include "engine/device/recording_vibration_output.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/physics2d/circle_collider2d.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics2d/register_physics2d.h"
#include "engine/physics2d/rigid_body2d.h"
#include "engine/render/camera.h"
#include "engine/render/register_render.h"
#include "engine/store/settings_store.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/register_ui.h"
#include "framework/core/auto_loader.h"
#include "framework/core/register_framework.h"
#include "framework/events/events.h"
#include "stone_shooter/game/bound_application.h"
#include "stone_shooter/game/score_manager.h"
#include "stone_shooter/game/universal_input.h"
#include "stone_shooter/register_stone_shooter.h"

namespace shooter_test {

inline const char* const kBulletTemplate = R"({"root": {"name": "Bullet", "components": [
  {"type": "RigidBody2D", "bodyType": "Kinematic"},
  {"type": "BoxCollider2D", "size": [0.1, 0.3]},
  {"type": "Quarrix::Bullet", "_bulletVelocity": [0, 10]}]}})";
inline const char* const kBoundTemplate = R"({"root": {"name": "Bound", "components": [
  {"type": "BoxCollider2D", "size": [1, 20]}, {"type": "Quarrix::Bound"}]}})";
inline const char* const kPopupTemplate = R"({"root": {"name": "PickedUpCoinText", "rect": {"sizeDelta": [100, 50]},
  "components": [{"type": "Text"}, {"type": "Quarrix::PickedUpCoinText"}]}})";

struct ShooterApp : ::testing::Test {
  static constexpr double kDt = 1.0 / 60.0;
  static constexpr float kOrthoSize = 5.f;

  std::unique_ptr<engine::Application> owned = std::make_unique<engine::Application>(7);
  engine::Application& app = *owned;
  engine::LogCapture logs{app.log()};
  engine::SettingsStore* store = nullptr;
  engine::Input* input = nullptr;
  engine::Physics2D* physics = nullptr;
  engine::RecordingAudioOutput* sounds = nullptr;
  engine::RecordingVibrationOutput* vibrations = nullptr;
  std::filesystem::path assets;

  ShooterApp() {
    app.log().setConsole(false);
    Quarrix::ScoreManager::currentScore = 0.f;  // process-wide: each test starts from none
    input = &engine::installInput(app);
    engine::installUi(app);
    physics = &engine::installPhysics2D(app);
    engine::tween::installTweens(app);
    engine::installAnimation(app);
    auto out = std::make_unique<engine::RecordingAudioOutput>(app.time());
    sounds = out.get();
    auto& audio = engine::installAudio(app, std::move(out));
    for (const char* clip : {"tab", "succeed", "failed", "coin", "shot", "crash", "over"}) {
      engine::AudioClipDesc c;
      c.name = clip;
      c.duration = 0.4f;
      audio.library().add(c);
    }
    auto vib = std::make_unique<engine::RecordingVibrationOutput>(app.time());
    vibrations = vib.get();
    engine::installDevice(app, std::move(vib));
    store = &app.add<engine::SettingsStore>(engine::SettingsStore::inMemory(app.log()));

    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    assets = std::filesystem::temp_directory_path() /
             ("shooter_test_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(assets);
    writeTemplate("pool/bullet", kBulletTemplate);
    writeTemplate("pool/bound", kBoundTemplate);
    writeTemplate("pool/popup", kPopupTemplate);
  }

  ~ShooterApp() override {
    std::error_code ec;
    std::filesystem::remove_all(assets, ec);
  }

  void writeTemplate(const std::string& path, const std::string& json) {
    const auto file = assets / "templates" / (path + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << json;
  }

  // Registry and templates, then the framework's start-up (pools from the templates).
  void startUp() {
    engine::Registry r;
    engine::registerPhysics2D(r);
    engine::registerRender(r);
    engine::registerUi(r);
    engine::registerAudio(r);
    engine::registerAnimation(r);
    Orlix::registerFramework(r);
    Quarrix::registerStoneShooter(r);
    engine::installAssets(app, assets, std::move(r));
    Orlix::Core::AutoLoader::LoadAutoLoadableObjects(app);
    Quarrix::BoundApplication::Bind(app);
  }

  // Starts up (once) and opens a scene with the camera at `cameraPosition`, the touch surface,
  // and whatever `build` adds.
  void openScene(const std::function<void(engine::Scene&)>& build = {}, engine::Vec3 cameraPosition = {0.f, 0.f, -10.f}) {
    if (!Orlix::Core::AutoLoader::IsLoaded(app)) startUp();
    app.scenes().registerScene("Test", [build, cameraPosition](engine::Scene& s) {
      engine::SceneObject& cam = s.createObject("Main Camera");
      cam.setTag("MainCamera");
      cam.transform().setPosition(cameraPosition);
      auto& c = cam.addComponent<engine::Camera>();
      c.setOrthographic(true);
      c.setOrthographicSize(kOrthoSize);
      engine::SceneObject& canvas = s.createObject("Touch", nullptr, true);
      canvas.addComponent<engine::Canvas>();
      engine::SceneObject& surface = s.createObject("Surface", &canvas, true);
      surface.rectTransform()->setAnchors({0.f, 0.f}, {1.f, 1.f});
      surface.rectTransform()->setSizeDelta({0.f, 0.f});
      surface.addComponent<engine::Image>();
      surface.addComponent<Quarrix::UniversalInput>();
      if (build) build(s);
    });
    app.scenes().loadNow("Test");
  }

  void frames(int n, double dt = kDt) {
    for (int i = 0; i < n; ++i) app.step(dt);
  }

  // Screen pixels of a world x at mid height, for the main camera at x 0.
  engine::Vec2 screenAt(float worldX) const {
    const engine::Camera* cam = engine::Camera::main(app);
    const engine::Vec3 s = cam->worldToScreenPoint({worldX, 0.f, 0.f});
    return {s.x, s.y};
  }

  void press(float worldX) { input->pressTouch(0, screenAt(worldX)); }
  void release() { input->releaseTouch(0); }
  // One press and release, each seen by its own frame.
  void tap(float worldX) {
    press(worldX);
    frames(1);
    release();
    frames(1);
  }
};

// Counts calls of a payload-free event while alive.
struct EventCounter {
  Orlix::Event<>& event;
  int count = 0;
  explicit EventCounter(Orlix::Event<>& e) : event(e) { event += {this, &EventCounter::On}; }
  ~EventCounter() { event -= {this, &EventCounter::On}; }
  void On() { ++count; }
};

}  // namespace shooter_test
