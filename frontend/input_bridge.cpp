/*
 * Turns SDL mouse and finger events into the engine's touches within the game's area of the
 * output. handle converts a position to output pixels and then to the area's own coordinates,
 * passes the touch to Input and reports the same touch through told; it returns true only when the
 * event changed a touch. A touch must begin inside the area, but its moves and its release are
 * followed outside it as well. mouseDown_ and fingers_ record the touches begun here, which are
 * the ones that later events and cancelAll act on.
 */
#include "frontend/input_bridge.h"

#include <SDL_touch.h>

#include "engine/input/input.h"

namespace frontend {

using engine::Vec2;

namespace {
// Output pixels from the output's top-left.
Vec2 fromWindow(int x, int y, Vec2 windowSize, Vec2 pixelSize) {
  // The output can have more pixels than the window has units: with 800 units over 1600 pixels sx
  // is 2, and x = 10 lands at 21, the middle of its unit.
  const float sx = windowSize.x > 0 ? pixelSize.x / windowSize.x : 1.f;
  const float sy = windowSize.y > 0 ? pixelSize.y / windowSize.y : 1.f;
  return {(static_cast<float>(x) + 0.5f) * sx, (static_cast<float>(y) + 0.5f) * sy};
}
// SDL gives finger positions as fractions of the window, so no window size is needed.
Vec2 fromNormalised(float x, float y, Vec2 pixelSize) { return {x * pixelSize.x, y * pixelSize.y}; }

ScreenArea wholeIfEmpty(ScreenArea area, Vec2 pixelSize) {
  if (area.w > 0 && area.h > 0) return area;
  return {0, 0, static_cast<int>(pixelSize.x), static_cast<int>(pixelSize.y)};
}
// The engine's screen pixels: from the area's bottom-left.
Vec2 inArea(Vec2 output, const ScreenArea& area) {
  // Flips y: in an area with y = 100 and h = 600, an output y of 150 becomes 700 - 150 = 550.
  return {output.x - static_cast<float>(area.x), static_cast<float>(area.y + area.h) - output.y};
}
bool inside(Vec2 output, const ScreenArea& area) {
  return output.x >= static_cast<float>(area.x) && output.x <= static_cast<float>(area.x + area.w) &&
         output.y >= static_cast<float>(area.y) && output.y <= static_cast<float>(area.y + area.h);
}
}  // namespace

// Gives the finger the lowest free id from 1 up: with 1 and 3 in use it gets 2. The scan restarts
// after each clash, because an entry already passed may hold the next id. An id is free again once
// its finger lifts.
int InputBridge::fingerSlot(SDL_FingerID finger) {
  int id = 1;
  bool taken = true;
  while (taken) {
    taken = false;
    for (const auto& [f, slot] : fingers_)
      if (slot == id) {
        taken = true;
        ++id;
        break;
      }
  }
  fingers_[finger] = id;
  return id;
}

void InputBridge::told(engine::TouchPhase phase, int id, std::optional<Vec2> position) const {
  if (onInjected) onInjected({phase, id, position});
}

bool InputBridge::handle(const SDL_Event& e, engine::Input& input, Vec2 windowSize, Vec2 pixelSize, ScreenArea gameArea) {
  const ScreenArea area = wholeIfEmpty(gameArea, pixelSize);
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN: {
      // SDL also makes mouse events out of touches; without this test one finger could count as
      // two touches.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_) return false;
      if (input.touchHeld(kMouseTouchId)) return false;  // finger 0 was injected by someone else
      const Vec2 output = fromWindow(e.button.x, e.button.y, windowSize, pixelSize);
      if (!inside(output, area)) return false;
      mouseDown_ = true;
      const Vec2 at = inArea(output, area);
      input.pressTouch(kMouseTouchId, at);
      told(engine::TouchPhase::Began, kMouseTouchId, at);
      return true;
    }
    case SDL_MOUSEMOTION: {
      // Moves without a press begun here are hovering and are not passed on.
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return false;
      const Vec2 at = inArea(fromWindow(e.motion.x, e.motion.y, windowSize, pixelSize), area);
      input.moveTouch(kMouseTouchId, at);
      told(engine::TouchPhase::Moved, kMouseTouchId, at);
      return true;
    }
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) return false;
      mouseDown_ = false;
      const Vec2 at = inArea(fromWindow(e.button.x, e.button.y, windowSize, pixelSize), area);
      input.releaseTouch(kMouseTouchId, at);
      told(engine::TouchPhase::Ended, kMouseTouchId, at);
      return true;
    }
    case SDL_FINGERDOWN: {
      if (fingers_.count(e.tfinger.fingerId)) return false;
      const Vec2 output = fromNormalised(e.tfinger.x, e.tfinger.y, pixelSize);
      if (!inside(output, area)) return false;
      const int id = fingerSlot(e.tfinger.fingerId);
      // The id is held by a touch that was not begun here. Giving the slot back also makes this
      // finger's later moves and release be ignored, as they no longer find an entry.
      if (input.touchHeld(id)) {
        fingers_.erase(e.tfinger.fingerId);
        return false;
      }
      const Vec2 at = inArea(output, area);
      input.pressTouch(id, at);
      told(engine::TouchPhase::Began, id, at);
      return true;
    }
    case SDL_FINGERMOTION: {
      auto it = fingers_.find(e.tfinger.fingerId);
      if (it == fingers_.end()) return false;
      const Vec2 at = inArea(fromNormalised(e.tfinger.x, e.tfinger.y, pixelSize), area);
      input.moveTouch(it->second, at);
      told(engine::TouchPhase::Moved, it->second, at);
      return true;
    }
    case SDL_FINGERUP: {
      auto it = fingers_.find(e.tfinger.fingerId);
      if (it == fingers_.end()) return false;
      const Vec2 at = inArea(fromNormalised(e.tfinger.x, e.tfinger.y, pixelSize), area);
      input.releaseTouch(it->second, at);
      told(engine::TouchPhase::Ended, it->second, at);
      // Erased last, since the lines above still read the id through the iterator.
      fingers_.erase(it);
      return true;
    }
    default: return false;
  }
}

void InputBridge::cancelAll(engine::Input& input) {
  if (mouseDown_) {
    input.cancelTouch(kMouseTouchId);
    told(engine::TouchPhase::Canceled, kMouseTouchId, std::nullopt);
  }
  mouseDown_ = false;
  // told runs the callback while fingers_ is being walked, so the callback must not add or remove
  // fingers by feeding events back into handle. Canceled touches are reported without a position.
  for (const auto& [finger, id] : fingers_) {
    input.cancelTouch(id);
    told(engine::TouchPhase::Canceled, id, std::nullopt);
  }
  fingers_.clear();
}

}  // namespace frontend
