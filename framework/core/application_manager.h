#pragma once
// ApplicationManager: the persistent component that turns the application's scene-loaded,
// focus and pause notifications into the framework's events (SceneLoaded, ApplicationPaused,
// ApplicationResumed). The start-up creates the one instance; it lives until the application
// ends, and its end is the end of the framework's state for that application.

#include "engine/core/application.h"
#include "engine/core/component.h"

namespace engine {
class Registry;
}

namespace Orlix {
void registerFramework(engine::Registry& registry);
}

namespace Orlix::Core {

class ApplicationManager : public engine::Component {
 public:
  // Keeps its object across loads and subscribes to the three notifications.
  void onCreate() override;
  // Unsubscribes; when this is the instance the start-up made, the framework's state for
  // this application ends with it.
  void onDestroy() override;

  // The notifications (the application delivers them).
  void OnSceneLoaded(engine::Scene& scene);
  void OnApplicationFocus(bool focus);
  void OnApplicationPause(bool pause);

  bool changesTimeScale() const { return isNeedToChangeTimeScale; }
  void setChangesTimeScale(bool on) { isNeedToChangeTimeScale = on; }

 private:
  friend void Orlix::registerFramework(engine::Registry& registry);
  friend class ApplicationManagerLoader;

  void Paused();
  void Resumed();

  // When set, pausing also stops time (scale 0) and resuming restarts it (scale 1). Off for
  // the instance the start-up creates, so the time scale is left alone.
  bool isNeedToChangeTimeScale = false;

  bool madeByStartUp_ = false;
  engine::Application::Subscription sceneLoaded_ = 0, focus_ = 0, pause_ = 0;
};

}  // namespace Orlix::Core
