#pragma once
// The tween service as part of the application's frame: advances every tween at the frame's
// tweens stage with the frame's scaled and unscaled time.

#include "engine/core/application.h"
#include "engine/core/component.h"
#include "engine/core/system.h"
#include "engine/tween/tweens.h"

namespace engine::tween {

class TweenSystem : public System {
 public:
  explicit TweenSystem(const Settings& settings = {}) : tweens_(settings) {}
  Tweens& tweens() { return tweens_; }
  void onTweens(Application& app) override { tweens_.update(app.time().deltaTime(), app.time().unscaledDeltaTime()); }

 private:
  Tweens tweens_;
};

// Adds the tween service to the application; returns the tweens. Callbacks that throw are
// reported in the application's error log, naming the owner a tween is linked to.
inline Tweens& installTweens(Application& app, const Settings& settings = {}) {
  Tweens& tweens = app.emplace<TweenSystem>(settings).tweens();
  tweens.setFailureReport(
      [](void* context, const Trackable* owner, std::string_view call, std::string_view what) {
        static_cast<Application*>(context)->reportFailure(dynamic_cast<const Component*>(owner), call, what);
      },
      &app);
  return tweens;
}

// The application's tweens; throws when the service was not installed.
inline Tweens& tweensOf(Application& app) { return app.get<TweenSystem>().tweens(); }

}  // namespace engine::tween
