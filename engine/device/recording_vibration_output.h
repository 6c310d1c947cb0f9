#pragma once
// A VibrationOutput for tests and headless runs: counts requests and keeps the frames of the
// latest ones (at least kKept, at most twice as many, so that hours of play stay small).

#include <cstdint>
#include <vector>

#include "engine/core/time.h"
#include "engine/device/vibration_output.h"

namespace engine {

class RecordingVibrationOutput : public VibrationOutput {
 public:
  // `time` is the application's clock, which outlives the Device service owning this output.
  explicit RecordingVibrationOutput(const Time& time) : time_(time) {}
  static constexpr size_t kKept = 1024;
  void vibrate() override {
    if (frames_.size() == 2 * kKept) frames_.erase(frames_.begin(), frames_.begin() + kKept);
    frames_.push_back(time_.frameCount());
    ++count_;
  }
  size_t count() const { return count_; }
  const std::vector<uint64_t>& frames() const { return frames_; }

 private:
  const Time& time_;
  std::vector<uint64_t> frames_;
  size_t count_ = 0;
};

}  // namespace engine
