#pragma once
// Launcher: the first scene's component that lets the player pick a game. Its buttons call
// Open with the name of the game's first scene.

#include <string>

#include "engine/core/component.h"

namespace engine {
class Application;
class Registry;
}  // namespace engine

namespace arcade {

class Launcher : public engine::Component {
 public:
  // Opens a scene of the build list by name (after the current frame).
  void Open(std::string sceneName);
};

// The scene every game returns to.
inline constexpr const char* kLauncherScene = "Launcher";

// The back gesture (Escape, a phone's back key, "back" in an input script): from a game, back
// to the launcher (after the current frame); on the launcher nothing.
void goBack(engine::Application& app);

void registerLauncher(engine::Registry& registry);

}  // namespace arcade
