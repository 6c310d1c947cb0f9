#pragma once
// InputRecorder: writes down what a person does in the window as an input script
// (input_script.h): every touch the window hands the engine, the back key, focus and pause
// changes and resizes, each stamped with the frame that sees it. Played headless with the
// same seed and frame time, the script gives the same run.

#include <cstdint>

#include "apps/input_script.h"
#include "frontend/window_runner.h"

namespace arcade {

class InputRecorder {
 public:
  // The screen's size when recording starts, in pixels.
  InputRecorder(int width, int height);

  // From the window (WindowOptions::onInput).
  void observe(const frontend::WindowInput& input);
  // After every frame's step.
  void afterFrame() { ++frames_; }

  // What was recorded, with the number of frames run.
  InputScript script() const;

 private:
  InputScript script_;
  int64_t frames_ = 0;
};

}  // namespace arcade
