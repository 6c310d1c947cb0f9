#pragma once
// Services hang off the Application; a System is a service that also takes part in the frame.
// Systems are called in the order they were added, at these points of a frame:
//   input → pointer events → (fixed steps: components' onFixedUpdate, then onFixedStep)
//   → start → updates → routines → delayed calls → tweens → destruction → scene change
//   → frame end

namespace engine {

class Application;
class Scene;

class Service {
 public:
  virtual ~Service() = default;
};

class System : public Service {
 public:
  virtual void onInput(Application&) {}
  virtual void onPointerEvents(Application&) {}
  virtual void onFixedStep(Application&, float /*dt*/) {}
  virtual void onTweens(Application&) {}
  virtual void onFrameEnd(Application&) {}
  // Around scene changes: before the old scene's objects go, after the new ones are created
  // (and before they are started).
  virtual void onSceneUnloading(Application&, Scene&) {}
  // Between the two the old scene is gone and the new one is not live yet: a fresh world.
  virtual void onSceneUnloaded(Application&) {}
  virtual void onSceneLoaded(Application&, Scene&) {}
};

}  // namespace engine
