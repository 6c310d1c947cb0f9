/*
 * Turns window input into script events as it arrives. observe() stamps an event with frames_, the
 * count of finished frames, so afterFrame() must run once after each step or later events land on
 * the wrong frame. Events are appended in arrival order, and as the count never falls, their
 * frames never go backwards.
 */
#include "apps/input_recorder.h"

namespace arcade {

using Kind = frontend::WindowInput::Kind;

InputRecorder::InputRecorder(int width, int height) {
  script_.width = width;
  script_.height = height;
}

void InputRecorder::observe(const frontend::WindowInput& in) {
  ScriptEvent e;
  e.frame = frames_;
  switch (in.kind) {
    // On a screen 960 high, an engine y of 559.5 is written as 400.5. A touch without a position
    // leaves the event's position empty.
    case Kind::Touch:
      e.kind = ScriptEvent::Kind::Touch;
      e.finger = in.touch.id;
      // A stationary finger is written as a move, since the script has no phase for holding still.
      switch (in.touch.phase) {
        case engine::TouchPhase::Began: e.phase = ScriptEvent::Phase::Down; break;
        case engine::TouchPhase::Moved:
        case engine::TouchPhase::Stationary: e.phase = ScriptEvent::Phase::Move; break;
        case engine::TouchPhase::Ended: e.phase = ScriptEvent::Phase::Up; break;
        case engine::TouchPhase::Canceled: e.phase = ScriptEvent::Phase::Cancel; break;
      }
      // The engine's origin is the bottom-left corner, a script's the top-left.
      if (in.touch.position) e.position = engine::Vec2(in.touch.position->x, in.size.y - in.touch.position->y);
      break;
    case Kind::Back:
      e.kind = ScriptEvent::Kind::Key;
      e.key = "back";
      break;
    case Kind::FocusLost:
    case Kind::FocusGained:
    case Kind::Minimised:
    case Kind::Restored:
      e.kind = ScriptEvent::Kind::Window;
      e.window = in.kind == Kind::FocusLost     ? ScriptEvent::WindowChange::FocusLost
                 : in.kind == Kind::FocusGained ? ScriptEvent::WindowChange::FocusGained
                 : in.kind == Kind::Minimised   ? ScriptEvent::WindowChange::Minimised
                                                : ScriptEvent::WindowChange::Restored;
      break;
    case Kind::Resized:
      e.kind = ScriptEvent::Kind::Screen;
      e.width = static_cast<int>(in.size.x);
      e.height = static_cast<int>(in.size.y);
      break;
  }
  script_.events.push_back(std::move(e));
}

// Returns a copy with the frame count so far, so it can be taken while recording goes on.
InputScript InputRecorder::script() const {
  InputScript s = script_;
  s.frames = frames_;
  return s;
}

}  // namespace arcade
