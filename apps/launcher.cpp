/*
 * Opens scenes by name for the launcher's buttons and the back gesture, and registers the
 * component under the type name and method it exposes.
 */
#include "apps/launcher.h"

#include "engine/assets/registry.h"
#include "engine/core/application.h"

namespace arcade {

void Launcher::Open(std::string sceneName) { app().scenes().loadScene(sceneName); }

void goBack(engine::Application& app) {
  if (app.activeScene().name() != kLauncherScene) app.scenes().loadScene(kLauncherScene);
}

void registerLauncher(engine::Registry& registry) { registry.add<Launcher>("Arcade::Launcher").method("Open", &Launcher::Open); }

}  // namespace arcade
