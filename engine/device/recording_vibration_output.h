#pragma once
// A VibrationOutput for tests and headless runs: counts requests and keeps the frame of each.

#include <cstdint>
#include <vector>

#include "engine/core/time.h"
#include "engine/device/vibration_output.h"

namespace engine {

class RecordingVibrationOutput : public VibrationOutput {
 public:
  // `time` is the application's clock, which outlives the Device service owning this output.
  explicit RecordingVibrationOutput(const Time& time) : time_(time) {}
  void vibrate() override { frames_.push_back(time_.frameCount()); }
  size_t count() const { return frames_.size(); }
  const std::vector<uint64_t>& frames() const { return frames_; }

 private:
  const Time& time_;
  std::vector<uint64_t> frames_;
};

}  // namespace engine
