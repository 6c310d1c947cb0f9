/*
 * Ties the device's vibration to the GameFinished event for as long as the component lives.
 */
#include "stone_shooter/game/vibration_manager.h"

#include "engine/core/application.h"
#include "engine/device/device.h"
#include "framework/events/events.h"

namespace Quarrix {

using Orlix::Events;

void VibrationManager::onCreate() {
  Events::StoneBroken += {this, &VibrationManager::OnStoneBroken};
  Events::GameFinished += {this, &VibrationManager::OnGameFinished};
}

// The events are static and outlive the component, so both handlers must be removed or a later
// call would reach a destroyed object.
void VibrationManager::onDestroy() {
  Events::StoneBroken -= {this, &VibrationManager::OnStoneBroken};
  Events::GameFinished -= {this, &VibrationManager::OnGameFinished};
}

void VibrationManager::OnStoneBroken(Stone&) {}

void VibrationManager::OnGameFinished() { app().get<engine::Device>().vibrate(); }

}  // namespace Quarrix
