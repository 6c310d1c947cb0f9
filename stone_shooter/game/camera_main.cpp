/*
 * Subscribes to the game's start at creation, unsubscribes at destruction, and answers the event
 * with one eased move to the configured state.
 */
#include "stone_shooter/game/camera_main.h"

#include "engine/core/application.h"
#include "framework/events/events.h"

namespace Quarrix {

using Orlix::Events;

void CameraMain::onCreate() {
  Events::GameStarted += {this, &CameraMain::OnGameStarted};
  app().time().setTargetFrameRate(60);
}

void CameraMain::onDestroy() { Events::GameStarted -= {this, &CameraMain::OnGameStarted}; }

void CameraMain::OnGameStarted() { TweenCameraState(gameState); }

void CameraMain::TweenCameraState(const CameraState& state) {
  // Running sequences end first, so an earlier move can't compete with the new one for the
  // position.
  KillSequences(false);
  Sequence({Move(state.position, state.time).setEase(state.ease)});
}

}  // namespace Quarrix
