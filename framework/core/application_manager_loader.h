#pragma once
// ApplicationManagerLoader: the start-up step that creates the persistent "ApplicationManager"
// object.

#include "framework/core/auto_loadable.h"

namespace engine {
class Application;
}

namespace Orlix::Core {

class ApplicationManagerLoader : public IAutoLoadable {
 public:
  // Creates "ApplicationManager" carrying an ApplicationManager, created at once (so it is
  // kept across loads and subscribed before the first scene opens).
  static void Initialize(engine::Application& app);
};

}  // namespace Orlix::Core
