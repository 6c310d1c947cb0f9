#pragma once
// TweenManager: the start-up step that configures the application's tweens (default ease
// Linear, room for 500 tweens and 100 sequences, scaled time) and pauses every tween while
// the application is in the background, playing every tween again when it returns.

#include "engine/core/ref.h"
#include "framework/core/auto_loadable.h"

namespace engine {
class Application;
namespace tween {
class Tweens;
}
}  // namespace engine

namespace Orlix::Core {

class AutoLoader;

class TweenManager : public IAutoLoadable {
 public:
  // Subscribe(), then InitializeTweens. Throws when the application has no tween service.
  static void Initialize(engine::Application& app);

 private:
  friend class AutoLoader;

  static void Subscribe();
  static void OnApplicationPaused();
  static void OnApplicationResumed();
  static void InitializeTweens(engine::Application& app);
  // Forgets the service (the handlers then do nothing).
  static void Reset();

  // The service the handlers act on; a weak handle, so an ended application is never reached.
  static engine::Ref<engine::tween::Tweens> tweens_;
};

}  // namespace Orlix::Core
