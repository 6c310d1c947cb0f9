#pragma once
// InputBridge: turns a window's SDL events into the engine's touches. The phone's games read
// fingers, so the mouse stands for finger 0 while its left button is down; real finger events
// take the ids 1, 2, ... in the order they land (the lowest free one), whatever ids the
// touch device uses. Mouse events that SDL makes up from fingers are ignored, so a finger
// counts once. Positions become pixels of the game's area of the output (screen_area.h; the
// whole output unless told) with the origin at its bottom-left. A finger or the mouse that goes
// down outside that area (on the bars beside it) is not a touch at all; one that went down
// inside and moves out goes on being told where it is, beyond the area's edges.
//
// Events that would not fit the engine's rules (a finger lifted that never landed) are
// dropped; focus loss cancels every touch still down, as a phone does when an app is left.

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "engine/core/math.h"
#include "engine/input/touch.h"
#include "frontend/screen_area.h"

namespace engine {
class Input;
}

namespace frontend {

// A touch the bridge handed to the engine: Began, Moved, Ended or Canceled, with the position
// it gave (none for a cancel).
struct InjectedTouch {
  engine::TouchPhase phase = engine::TouchPhase::Began;
  int id = 0;
  std::optional<engine::Vec2> position;
};

class InputBridge {
 public:
  static constexpr int kMouseTouchId = 0;

  // Told of every touch after it was injected (a recorder listens here).
  std::function<void(const InjectedTouch&)> onInjected;

  // `windowSize` in window coordinates (what mouse events use), `pixelSize` the output's,
  // `gameArea` in output pixels (empty: the whole output). Returns true when the event became
  // a touch.
  bool handle(const SDL_Event& event, engine::Input& input, engine::Vec2 windowSize, engine::Vec2 pixelSize,
              ScreenArea gameArea = {});
  // Cancels every finger (and the mouse's) still down.
  void cancelAll(engine::Input& input);

 private:
  int fingerSlot(SDL_FingerID finger);
  void told(engine::TouchPhase phase, int id, std::optional<engine::Vec2> position) const;

  bool mouseDown_ = false;
  std::map<SDL_FingerID, int> fingers_;
};

}  // namespace frontend
