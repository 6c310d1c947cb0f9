#pragma once
// loadingLevel: the loading screen. loadlevel() opens the scene at build index "gamelevel" + 1
// in the background and, frame by frame until it is in, shows the load's progress on the bar
// and as a percentage. The engine's progress stops at 0.9 once the scene is built and only
// waits to be switched in, so the bar shows progress ÷ 0.9: full at that point.
//
// A scene loads in a few frames, too fast for a player to see the screen at all: the screen
// is shown, its bar empty, for kShownBeforeLoad seconds of real time before the load begins.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace engine {
class Slider;
class Text;
class AsyncLoad;
}  // namespace engine

class loadingLevel : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> panelLoding;
  engine::Ref<engine::Slider> slid;
  engine::Ref<engine::Text> progressText;
  int Game_level_index = 0;  // mirrors "gamelevel"

  static constexpr float kBuiltProgress = 0.9f;
  static constexpr float kShownBeforeLoad = 0.4f;

  // Each call starts its own load.
  void loadlevel();

  void onStart() override;
  void onUpdate() override;

 private:
  engine::Routine loading(int buildIndex);
};
