#pragma once
// Where vibration requests go: the front end's haptics, or RecordingVibrationOutput headless.

namespace engine {

class VibrationOutput {
 public:
  virtual ~VibrationOutput() = default;
  // One default device vibration; fire and forget.
  virtual void vibrate() = 0;
};

}  // namespace engine
