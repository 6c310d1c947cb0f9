#pragma once
// An application for the campaign tests: in-memory store, recording sound output behind a
// sound table with every name the campaign plays, and objects built in code. Scenes the code
// opens by name ("Main", "ZURA - dazevuz") are registered as builders that record the request.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/recording_audio_output.h"
#include "engine/core/application.h"
#include "engine/core/rect_transform.h"
#include "engine/store/settings_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "utilities/audio/audio_manager.h"
#include "tests/penguin_defense/support/named_sounds.h"

namespace campaign_test {

inline const char* const kSoundNames[] = {"start01", "background", "win", "explode", "coins", "ele",
                                          "click",   "404",        "speedup", "powerup"};

struct CampaignApp : ::testing::Test {
  engine::Application app;
  engine::LogCapture logs{app.log()};
  engine::SettingsStore* store = nullptr;
  engine::RecordingAudioOutput* sounds = nullptr;
  std::map<std::string, int> opened;  // scene name → times opened
  // Builds the objects of a scene each time it opens, into the scene not yet live.
  std::map<std::string, std::function<void(engine::Scene&)>> contents;
  static constexpr double kDt = 1.0 / 60.0;

  CampaignApp() {
    app.log().setConsole(false);
    store = &app.add<engine::SettingsStore>(engine::SettingsStore::inMemory(app.log()));
    sounds = &campaign_test::installNamedSounds(app, kSoundNames);
    for (const char* scene : {"Main", "ZURA - dazevuz", "Tutorial"}) {
      app.scenes().registerScene(scene, [this, name = std::string(scene)](engine::Scene& into) {
        ++opened[name];
        soundTable(into);
        if (auto it = contents.find(name); it != contents.end()) it->second(into);
      });
    }
    app.scenes().setBuildList({"Launcher", "Tutorial", "Main", "ZURA - dazevuz"});
    app.scenes().registerScene("Launcher", [](engine::Scene&) {});
    app.scenes().loadNow("Launcher");
    soundTable(app.activeScene());
  }

  // The sound table of a scene.
  static void soundTable(engine::Scene& scene) {
    auto& table = scene.createObject("AudioManager");
    const bool live = scene.isLive();
    if (live) table.setActive(false);
    campaign_test::fillSoundTable(table.addComponent<AudioManager>(), kSoundNames);
    if (live) table.setActive(true);
  }

  engine::SceneObject& object(std::string name, engine::SceneObject* parent = nullptr) {
    return app.createObject(std::move(name), parent);
  }
  engine::Text& label(std::string name) { return app.createObject(std::move(name), nullptr, true).addComponent<engine::Text>(); }
  engine::Image& image(std::string name) { return app.createObject(std::move(name), nullptr, true).addComponent<engine::Image>(); }

  // Adds a component with its editor fields set before it is created, as a scene file does.
  template <class T>
  static T& addConfigured(engine::SceneObject& o, const std::function<void(T&)>& configure) {
    const bool live = o.isLive() && o.activeSelf();
    if (live) o.setActive(false);
    T& c = o.addComponent<T>();
    configure(c);
    if (live) o.setActive(true);
    return c;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) app.step(kDt);
  }
  void runUntil(double t) {
    while (app.time().timePrecise() + 1e-9 < t) frames(1);
  }

  size_t played(const std::string& name) const { return sounds->starts(name).size(); }
  size_t stopped(const std::string& name) const { return sounds->stops(name).size(); }
  // A debug log line written exactly so.
  bool hasDebug(const std::string& line) const {
    for (const auto& l : logs.debugs())
      if (l == line) return true;
    return false;
  }
};

}  // namespace campaign_test
