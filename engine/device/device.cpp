/*
 * Hands the vibration output to a new Device owned by the application; a null output makes
 * Device's constructor throw.
 */
#include "engine/device/device.h"

#include "engine/core/application.h"

namespace engine {

Device& installDevice(Application& app, std::unique_ptr<VibrationOutput> vibration) {
  return app.emplace<Device>(std::move(vibration));
}

}  // namespace engine
