/*
 * Queues injected touch and mouse events and turns them into per-frame state. Injection calls
 * validate against held_, which runs ahead of what frames have seen, and push to pending_. Once a
 * frame onInput takes the due events, applies them to touches_ and mouse_, settles phases and
 * deltas, and then derives the primary pointer. The query methods read that settled state, so they
 * do not reflect events still waiting.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/application.h"
#include "engine/input/screen.h"

namespace engine {

const char* touchPhaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began: return "Began";
    case TouchPhase::Moved: return "Moved";
    case TouchPhase::Stationary: return "Stationary";
    case TouchPhase::Ended: return "Ended";
    case TouchPhase::Canceled: return "Canceled";
  }
  return "?";
}

// Tests held_ rather than touches_, so a press followed by a release is accepted before any frame
// has run.
void Input::checkHeld(const char* call, int id, bool wantHeld) const {
  if (id < 0) throw std::invalid_argument(std::string("Input::") + call + ": touch ids are 0 or more, got " + std::to_string(id));
  if (touchHeld(id) != wantHeld)
    throw std::invalid_argument(std::string("Input::") + call + ": touch " + std::to_string(id) + (wantHeld ? " is not down" : " is already down"));
}

void Input::checkPosition(const char* call, Vec2 p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y))
    throw std::invalid_argument(std::string("Input::") + call + ": the position is not a finite number");
}

bool Input::touchHeld(int id) const { return std::find(held_.begin(), held_.end(), id) != held_.end(); }

void Input::pressTouch(int id, Vec2 position) {
  checkHeld("pressTouch", id, false);
  checkPosition("pressTouch", position);
  held_.push_back(id);
  pending_.push({Kind::Press, id, position, true});
}

void Input::moveTouch(int id, Vec2 position) {
  checkHeld("moveTouch", id, true);
  checkPosition("moveTouch", position);
  pending_.push({Kind::Move, id, position, true});
}

void Input::releaseTouch(int id) {
  checkHeld("releaseTouch", id, true);
  std::erase(held_, id);
  pending_.push({Kind::Release, id, Vec2(0.f), false});
}

void Input::releaseTouch(int id, Vec2 position) {
  // The move does not end the lane's share of a frame, so it is taken together with the release
  // and the Ended touch carries this position. A bad position throws here, leaving the finger
  // held.
  moveTouch(id, position);
  releaseTouch(id);
}

void Input::cancelTouch(int id) {
  checkHeld("cancelTouch", id, true);
  std::erase(held_, id);
  pending_.push({Kind::Cancel, id, Vec2(0.f), false});
}

void Input::releaseAllTouches() {
  // Iterates over a copy because releaseTouch erases from held_.
  const std::vector<int> ids = held_;
  for (int id : ids) releaseTouch(id);
}

void Input::setMouse(Vec2 position, bool down) {
  checkPosition("setMouse", position);
  // Unlike touches, a repeated button state is accepted and acts as plain movement.
  pending_.push({Kind::Mouse, kMousePointerId, position, down});
}

const Touch& Input::touch(int index) const {
  if (index < 0 || index >= touchCount())
    throw std::out_of_range("Input::touch: index " + std::to_string(index) + " with " + std::to_string(touchCount()) + " touches");
  return touches_[static_cast<size_t>(index)];
}

const Touch* Input::findTouch(int id) const {
  for (const Touch& t : touches_)
    if (t.id == id) return &t;
  return nullptr;
}

Touch* Input::findLive(int id) {
  for (Touch& t : touches_)
    if (t.id == id && t.isDown()) return &t;
  return nullptr;
}

void Input::onInput(Application&) {
  // Must be read before lifted touches are erased and new events applied; updatePointer compares
  // it with the new state.
  bool touchesWereDown = false;
  for (const Touch& t : touches_) touchesWereDown |= t.isDown();

  // Fingers that lifted last frame leave the list; the others start the frame where they were.
  for (size_t i = touches_.size(); i-- > 0;)
    if (!touches_[i].isDown()) touches_.erase(touches_.begin() + static_cast<std::ptrdiff_t>(i));
  previous_.clear();
  for (Touch& t : touches_) {
    previous_.push_back(t.position);
    t.phase = TouchPhase::Stationary;  // until this frame's events say otherwise
  }
  changed_.clear();

  mouse_.pressedThisFrame = mouse_.releasedThisFrame = false;
  const Vec2 mouseBefore = mouse_.position;

  // At most one landing or lifting per finger (and one button change of the mouse) per frame:
  // whatever was injected after it waits for the next frame, in order.
  due_.clear();
  // The predicate runs before any event is applied, so mouse_.down is still last frame's button.
  // With the button up, a queued up, down, up yields the first two now and the last one next
  // frame.
  pending_.takeFrame(due_, [this](const PendingEvent& e) { return e.kind == Kind::Mouse ? e.down != mouse_.down : e.kind != Kind::Move; });
  for (const PendingEvent& e : due_) {
    if (e.kind == Kind::Mouse) {
      mouse_.present = true;
      mouse_.position = e.position;
      if (e.down != mouse_.down) {
        mouse_.down = e.down;
        (e.down ? mouse_.pressedThisFrame : mouse_.releasedThisFrame) = true;
      }
      continue;
    }
    switch (e.kind) {
      case Kind::Press:
        touches_.push_back(Touch{e.id, TouchPhase::Began, e.position, Vec2(0.f), e.position});
        // Keeps previous_ parallel to touches_, which the delta loop below indexes together.
        previous_.push_back(e.position);
        changed_.push_back(e.id);
        break;
      case Kind::Move:
        if (Touch* t = findLive(e.id)) t->position = e.position;
        break;
      case Kind::Release:
      case Kind::Cancel:
        if (Touch* t = findLive(e.id)) {
          // The touch stays listed for this frame with its last position, where readers and
          // updatePointer can still find it.
          t->phase = e.kind == Kind::Release ? TouchPhase::Ended : TouchPhase::Canceled;
          changed_.push_back(e.id);
        }
        break;
      case Kind::Mouse: break;
    }
  }
  mouse_.delta = mouse_.position - mouseBefore;

  // Phases are settled after all moves, from the net movement: a finger going from 10 to 15 and
  // back to 10 within one frame is Stationary. Ids in changed_ keep their Began, Ended or Canceled
  // phase even if they also moved.
  for (size_t i = 0; i < touches_.size(); ++i) {
    Touch& t = touches_[i];
    t.deltaPosition = t.phase == TouchPhase::Began ? Vec2(0.f) : t.position - previous_[i];
    const bool changedNow = std::find(changed_.begin(), changed_.end(), t.id) != changed_.end();
    if (!changedNow) t.phase = t.deltaPosition != Vec2(0.f) ? TouchPhase::Moved : TouchPhase::Stationary;
  }
  updatePointer(touchesWereDown);
}

// Once a mouse has been seen, touches no longer drive the pointer. For touches, press and release
// are changes between no finger and some finger: if the first of two fingers lifts, the pointer
// jumps to the second without either flag. The same holds when the last finger lifts in the frame
// another lands. With no finger down or just lifted, the position stays as it was.
void Input::updatePointer(bool touchesWereDown) {
  if (mouse_.present) {
    pointer_ = {mouse_.pressedThisFrame, mouse_.down, mouse_.releasedThisFrame, mouse_.position};
    return;
  }
  const Touch* first = nullptr;
  const Touch* lastLifted = nullptr;
  for (const Touch& t : touches_) {
    if (t.isDown() && !first) first = &t;
    if (!t.isDown()) lastLifted = &t;
  }
  pointer_.down = first != nullptr;
  pointer_.pressed = first && !touchesWereDown;
  pointer_.released = !first && touchesWereDown;
  if (first)
    pointer_.position = first->position;
  else if (lastLifted)
    pointer_.position = lastLifted->position;
}

// Can be called repeatedly: services already present are reused.
Input& installInput(Application& app) {
  if (!app.find<Screen>()) app.emplace<Screen>();
  if (Input* in = app.find<Input>()) return *in;
  return app.emplace<Input>();
}

}  // namespace engine
