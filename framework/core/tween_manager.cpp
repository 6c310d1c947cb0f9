#include "framework/core/tween_manager.h"

#include "engine/tween/tween_system.h"
#include "framework/events/events.h"

namespace Orlix::Core {

engine::Ref<engine::tween::Tweens> TweenManager::tweens_;

void TweenManager::Initialize(engine::Application& app) {
  tweens_ = engine::Ref<engine::tween::Tweens>(engine::tween::tweensOf(app));
  Subscribe();
  InitializeTweens(app);
}

void TweenManager::Subscribe() {
  Events::ApplicationResumed += Event<>::HandlerType(&TweenManager::OnApplicationResumed);
  Events::ApplicationPaused += Event<>::HandlerType(&TweenManager::OnApplicationPaused);
}

void TweenManager::OnApplicationPaused() {
  if (auto* t = tweens_.get()) t->pauseAll();
}

void TweenManager::OnApplicationResumed() {
  if (auto* t = tweens_.get()) t->playAll();
}

void TweenManager::InitializeTweens(engine::Application& app) {
  // Recycling, safe mode and log levels have no counterpart here: handles never recycle
  // (a stale one does nothing) and the service reports nothing on its own.
  engine::tween::Settings s;
  s.tweenCapacity = 500;
  s.sequenceCapacity = 100;
  s.defaultEase = engine::tween::Ease::Linear;
  s.defaultUnscaled = false;
  engine::tween::tweensOf(app).configure(s);
}

void TweenManager::Reset() { tweens_.reset(); }

}  // namespace Orlix::Core
