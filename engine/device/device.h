#pragma once
// The Device service: the phone's features the games call on, for now vibration.

#include <memory>
#include <stdexcept>

#include "engine/core/system.h"
#include "engine/device/vibration_output.h"

namespace engine {

class Application;

class Device : public Service {
 public:
  explicit Device(std::unique_ptr<VibrationOutput> vibration) : vibration_(std::move(vibration)) {
    if (!vibration_) throw std::invalid_argument("the Device service needs a vibration output");
  }
  void vibrate() { vibration_->vibrate(); }
  VibrationOutput& vibration() { return *vibration_; }
  // Sends later vibrations to `vibration` instead (a front end that can buzz the device).
  void setVibration(std::unique_ptr<VibrationOutput> vibration) {
    if (!vibration) throw std::invalid_argument("the Device service needs a vibration output");
    vibration_ = std::move(vibration);
  }

 private:
  std::unique_ptr<VibrationOutput> vibration_;
};

// Adds the Device service; returns it.
Device& installDevice(Application& app, std::unique_ptr<VibrationOutput> vibration);

}  // namespace engine
