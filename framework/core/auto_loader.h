#pragma once
// AutoLoader: the framework's start-up. The application calls it once, before it opens its
// first scene; it brings up, in this order, the object pools, the persistent
// "ApplicationManager" object and the tween set-up with its pause handling.
//
// The framework's process-wide state (the event registry, the pools, the tween handlers)
// serves one application at a time: the one most recently started. Starting a new
// application first resets that state, so a process that runs several applications one after
// another (tests do) starts each clean; nothing of an ended application is ever reached
// again. Calling it a second time for the same application does nothing.

namespace engine {
class Application;
}

namespace Orlix::Core {

class ApplicationManager;

class AutoLoader {
 public:
  // Not from inside a frame. Throws what a step of the start-up throws (a missing tween
  // service, an unreadable template); the steps after it are not run then.
  static void LoadAutoLoadableObjects(engine::Application& app);

  // Whether the start-up has run for this application.
  static bool IsLoaded(const engine::Application& app);

  // Clears the process-wide state: empties every event's subscriber list, drops the pools
  // and the tween handlers' service. The start-up does this itself before it runs.
  static void ResetStatics();

 private:
  friend class ApplicationManager;
  // The start-up's ApplicationManager is going: its application is ending (or lost it).
  // Resets the process-wide state and forgets the application and its log.
  static void ApplicationEnded(const engine::Application& app);
};

}  // namespace Orlix::Core
