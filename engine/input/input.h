#pragma once
// Input: the touches and the mouse as seen by one frame, and the primary pointer derived from
// them. Whatever produces input (the window, tests, autoplay bots) injects raw state at any
// time; the frame's input stage (onInput) turns what was injected since the last frame into
// phases. Injection never loses a transition: a touch pressed and released between two
// frames shows Began in one frame and Ended in the next, and a press and release of the mouse
// button likewise gives "pressed this frame" and then "released this frame".
//
// Primary pointer: the mouse once one has been injected (a desktop), otherwise the touches
// (a phone): pressed this frame when the first finger lands on an empty screen, released this
// frame when the last one lifts, positioned at the first finger still down.
//
// Reading is allowed at any time; values change only at the input stage.

#include <span>
#include <vector>

#include "engine/core/system.h"
#include "engine/input/pending_input.h"
#include "engine/input/touch.h"

namespace engine {

class Application;

// The pointer id the mouse uses in user-interface notifications; touches use their own ids.
inline constexpr int kMousePointerId = -1;

struct MouseState {
  bool present = false;  // a mouse has been injected at least once
  bool down = false;     // the primary button
  bool pressedThisFrame = false;
  bool releasedThisFrame = false;
  Vec2 position{0.f};
  Vec2 delta{0.f};
};

class Input : public System {
 public:
  // --- injection. Positions are screen pixels (origin bottom-left) and may lie off-screen.
  // Each call throws std::invalid_argument, naming the touch, when it does not fit what was
  // injected before: a negative id, an id already down (press) or not down (move, release,
  // cancel), or a position that is not finite.
  void pressTouch(int id, Vec2 position);
  void moveTouch(int id, Vec2 position);
  void releaseTouch(int id);
  void releaseTouch(int id, Vec2 position);
  void cancelTouch(int id);
  // Releases every finger still down.
  void releaseAllTouches();
  // The mouse at a position with its primary button up or down.
  void setMouse(Vec2 position, bool down);
  // Whether touch id is down after everything injected so far.
  bool touchHeld(int id) const;
  // Touch and mouse events injected that no frame has seen yet. A finger lands or lifts at
  // most once a frame (the mouse's button likewise), so quick taps wait for later frames.
  size_t pendingEvents() const { return pending_.size(); }

  // --- touches of this frame, in the order they landed (index 0 is the first finger).
  int touchCount() const { return static_cast<int>(touches_.size()); }
  // Throws std::out_of_range naming the index and the count.
  const Touch& touch(int index) const;
  std::span<const Touch> touches() const { return touches_; }
  // The touch with this id this frame, or nullptr.
  const Touch* findTouch(int id) const;

  const MouseState& mouse() const { return mouse_; }

  // --- the primary pointer
  bool pointerPressedThisFrame() const { return pointer_.pressed; }
  bool pointerDown() const { return pointer_.down; }
  bool pointerReleasedThisFrame() const { return pointer_.released; }
  // Where it is, or was last seen.
  Vec2 pointerPosition() const { return pointer_.position; }

  void onInput(Application&) override;

 private:
  using Kind = PendingEvent::Kind;
  struct Pointer {
    bool pressed = false, down = false, released = false;
    Vec2 position{0.f};
  };

  void checkHeld(const char* call, int id, bool wantHeld) const;
  static void checkPosition(const char* call, Vec2 position);
  Touch* findLive(int id);
  void updatePointer(bool touchesWereDown);

  PendingInput pending_;
  std::vector<PendingEvent> due_;  // what this frame takes of pending_
  std::vector<int> held_;  // ids down after every injected event
  std::vector<Touch> touches_;
  std::vector<Vec2> previous_;  // parallel to touches_: positions at the last frame
  std::vector<int> changed_;    // ids that began or ended this frame (their later events wait)
  MouseState mouse_;
  Pointer pointer_;
};

// Adds the Screen and Input services when they are missing; returns the Input.
Input& installInput(Application& app);

}  // namespace engine
