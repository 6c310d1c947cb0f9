/*
 * Reaches the device through the bound application, because a static method has no component to
 * ask.
 */
#include "stone_shooter/game/tremlo.h"

#include "engine/core/application.h"
#include "engine/device/device.h"
#include "stone_shooter/game/bound_application.h"

namespace Tremlo {

void VibrationManager::VibrateGameOver() { Quarrix::BoundApplication::Get("Tremlo::VibrationManager").get<engine::Device>().vibrate(); }

}  // namespace Tremlo
