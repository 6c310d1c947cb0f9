#include "framework/core/application_manager_loader.h"

#include "engine/core/application.h"
#include "framework/core/application_manager.h"

namespace Orlix::Core {

void ApplicationManagerLoader::Initialize(engine::Application& app) {
  // Built in the active scene, which is live, so its creation call runs here and moves the
  // object to the persistent scene.
  engine::SceneObject& o = app.createObject("ApplicationManager");
  ApplicationManager& m = o.addComponent<ApplicationManager>();
  m.madeByStartUp_ = true;
}

}  // namespace Orlix::Core
