#pragma once
// ScriptPlayer: plays an input script into a running application. Before each frame it hands
// the engine the script's events for that frame, the way the window hands on a person's:
// touches to the input, the back key to the back gesture, focus and pause to the application.
//
// Headless, the screen takes the script's sizes (at frame 0 and at its "screen" events), so a
// recording replays exactly; in a window the positions are scaled from the script's screen
// to the window's. A touch the input refuses (the window's own mouse holds that finger) is
// logged and skipped.
//
// A finger lands or lifts at most once a frame, so taps faster than frames wait in the input
// for later ones; those still waiting when the run ends, with any events the run did not reach,
// are the script's unplayed events, which the run reports in one line.

#include <cstdint>
#include <functional>

#include "apps/input_script.h"

namespace engine {
class Application;
}

namespace arcade {

class ScriptPlayer {
 public:
  ScriptPlayer(engine::Application& app, InputScript script, std::function<void()> back, bool followScreen);

  // Before every Application::step.
  void beforeFrame();
  // The frames the script covers: its "frames", else one past its last event.
  int64_t length() const;
  // Events of the script no frame has seen yet: not handed on, or waiting in the input.
  size_t unplayed() const;

 private:
  void play(const ScriptEvent& e, size_t index);
  engine::Vec2 toScreen(engine::Vec2 topLeft) const;

  engine::Application& app_;
  InputScript script_;
  std::function<void()> back_;
  bool followScreen_;
  int width_, height_;  // the script's screen now
  size_t next_ = 0;
  int64_t frame_ = 0;
};

}  // namespace arcade
