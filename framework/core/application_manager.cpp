/*
 * Relays application notifications to the framework's events from onCreate() until onDestroy().
 * Focus and pause share Paused() and Resumed(), so losing focus and then being paused raises
 * ApplicationPaused twice.
 */
#include "framework/core/application_manager.h"

#include "engine/core/scene_object.h"
#include "framework/core/auto_loader.h"
#include "framework/events/events.h"

namespace Orlix::Core {

void ApplicationManager::onCreate() {
  object().keepAcrossLoads();
  engine::Application& a = app();
  // The application outlives its components, so `this` stays valid for as long as the
  // subscriptions, which onDestroy removes.
  sceneLoaded_ = a.onSceneLoaded([this](engine::Scene& s) { OnSceneLoaded(s); });
  focus_ = a.onFocus([this](bool focus) { OnApplicationFocus(focus); });
  pause_ = a.onPause([this](bool pause) { OnApplicationPause(pause); });
}

void ApplicationManager::onDestroy() {
  engine::Application& a = app();
  for (auto id : {sceneLoaded_, focus_, pause_})
    if (id) a.unsubscribe(id);
  sceneLoaded_ = focus_ = pause_ = 0;
  // Comes last because it resets events and pools for the whole framework; an instance the
  // start-up did not make must leave them alone.
  if (madeByStartUp_) AutoLoader::ApplicationEnded(a);
}

void ApplicationManager::OnSceneLoaded(engine::Scene&) { Events::SceneLoaded.Call(); }

void ApplicationManager::OnApplicationFocus(bool focus) {
  if (focus)
    Resumed();
  else
    Paused();
}

void ApplicationManager::OnApplicationPause(bool pause) {
  if (pause)
    Paused();
  else
    Resumed();
}

void ApplicationManager::Paused() {
  // Time stops before the event, so subscribers already see scale 0.
  if (isNeedToChangeTimeScale) app().time().setTimeScale(0.f);
  Events::ApplicationPaused.Call();
}

void ApplicationManager::Resumed() {
  // Sets 1 whatever the scale was before the pause.
  if (isNeedToChangeTimeScale) app().time().setTimeScale(1.f);
  Events::ApplicationResumed.Call();
}

}  // namespace Orlix::Core
