#pragma once
// InputBridge: turns a window's SDL events into the engine's touches. The phone's games read
// fingers, so the mouse stands for finger 0 while its left button is down; real finger events
// take the ids 1, 2, ... in the order they land (the lowest free one), whatever ids the
// touch device uses. Mouse events that SDL makes up from fingers are ignored, so a finger
// counts once. Positions become output pixels with the origin at the bottom-left.
//
// Events that would not fit the engine's rules (a finger lifted that never landed) are
// dropped; focus loss cancels every touch still down, as a phone does when an app is left.

#include <SDL.h>

#include <cstdint>
#include <map>

#include "engine/core/math.h"

namespace engine {
class Input;
}

namespace frontend {

class InputBridge {
 public:
  static constexpr int kMouseTouchId = 0;

  // `windowSize` in window coordinates (what mouse events use), `pixelSize` the output's.
  // Returns true when the event concerned the pointer.
  bool handle(const SDL_Event& event, engine::Input& input, engine::Vec2 windowSize, engine::Vec2 pixelSize);
  // Cancels every finger (and the mouse's) still down.
  void cancelAll(engine::Input& input);

 private:
  int fingerSlot(SDL_FingerID finger);

  bool mouseDown_ = false;
  std::map<SDL_FingerID, int> fingers_;
};

}  // namespace frontend
