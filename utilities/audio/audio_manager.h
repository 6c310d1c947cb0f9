#pragma once
// AudioManager: the campaign's named sound table. Every entry gets its own audio source on the
// table's object when the component is created, so a name never overlaps itself: playing it
// again restarts it, while different names sound together.
//
// Callers reach the table through AudioManager::first(app), asked anew at every call; with no
// table in the loaded scenes the helpers log an error and play nothing.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "utilities/audio/sound.h"

namespace engine {
class Application;
}

class AudioManager : public engine::Component {
 public:
  std::vector<sound> sounds;

  // The first entry named `name` starts from its beginning (restarting it if it plays); an
  // unknown name does nothing.
  void Playsound(std::string name);
  void Stopsound(std::string name);

  // The table of the loaded scenes: the earliest enabled AudioManager on an active object.
  static AudioManager* first(engine::Application& app);
  // Playsound / Stopsound on first(app); an error line in the log when there is no table.
  static void play(engine::Application& app, std::string_view name);
  static void stop(engine::Application& app, std::string_view name);

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;

 private:
  sound* entry(std::string_view name);
};
