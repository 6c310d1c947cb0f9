#pragma once
// Launcher: the first scene's component that lets the player pick a game. Its buttons call
// Open with the name of the game's first scene.

#include <string>

#include "engine/core/component.h"

namespace engine {
class Registry;
}

namespace arcade {

class Launcher : public engine::Component {
 public:
  // Opens a scene of the build list by name (after the current frame).
  void Open(std::string sceneName);
};

// The scene every game returns to.
inline constexpr const char* kLauncherScene = "Launcher";

void registerLauncher(engine::Registry& registry);

}  // namespace arcade
