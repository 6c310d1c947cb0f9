/*
 * Feeds a script's events to a running application frame by frame. One index walks the event list
 * and a frame counter says how far it may go; each event is then passed to the input, the back
 * callback or the application's focus and pause notices. The script's current screen size is kept
 * alongside, because touch positions are scaled from it and a screen event changes it midway.
 */
#include "apps/input_script_player.h"

#include <stdexcept>
#include <string>

#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "frontend/scene_renderer.h"

namespace arcade {

using engine::Vec2;

ScriptPlayer::ScriptPlayer(engine::Application& app, InputScript script, std::function<void()> back, bool followScreen)
    : app_(app), script_(std::move(script)), back_(std::move(back)), followScreen_(followScreen), width_(script_.width), height_(script_.height) {}

int64_t ScriptPlayer::length() const {
  if (script_.frames) return *script_.frames;
  // Frames count from 0, so a last event at frame 40 needs 41 frames.
  return script_.events.empty() ? 0 : script_.events.back().frame + 1;
}

size_t ScriptPlayer::unplayed() const { return script_.events.size() - next_ + app_.get<engine::Input>().pendingEvents(); }

// Scales to the application's screen and flips y, as the input's origin is at the bottom. From a
// 540 x 960 script to a 1080 x 1920 screen, (270, 400) becomes (540, 1920 - 800) = (540, 1120).
Vec2 ScriptPlayer::toScreen(Vec2 p) const {
  const auto& screen = app_.get<engine::Screen>();
  const float sx = static_cast<float>(screen.width()) / static_cast<float>(width_);
  const float sy = static_cast<float>(screen.height()) / static_cast<float>(height_);
  return {p.x * sx, static_cast<float>(screen.height()) - p.y * sy};
}

void ScriptPlayer::beforeFrame() {
  // Done before the events of frame 0, whose positions are scaled by the screen's size.
  if (frame_ == 0 && followScreen_) frontend::fitScreen(app_, width_, height_);
  for (; next_ < script_.events.size() && script_.events[next_].frame <= frame_; ++next_) play(script_.events[next_], next_);
  ++frame_;
}

void ScriptPlayer::play(const ScriptEvent& e, size_t index) {
  using Kind = ScriptEvent::Kind;
  switch (e.kind) {
    case Kind::Touch: {
      engine::Input& input = app_.get<engine::Input>();
      try {
        switch (e.phase) {
          // Down and move dereference the position unchecked: readInputScript guarantees one, and
          // a script built in code must have it too.
          case ScriptEvent::Phase::Down: input.pressTouch(e.finger, toScreen(*e.position)); break;
          case ScriptEvent::Phase::Move: input.moveTouch(e.finger, toScreen(*e.position)); break;
          case ScriptEvent::Phase::Up:
            if (e.position)
              input.releaseTouch(e.finger, toScreen(*e.position));
            else
              input.releaseTouch(e.finger);
            break;
          case ScriptEvent::Phase::Cancel: input.cancelTouch(e.finger); break;
        }
      } catch (const std::invalid_argument& ex) {
        // The index is passed along for this message; playing goes on with the next event.
        app_.log().error("the input script's events[" + std::to_string(index) + "] was refused: " + ex.what());
      }
      break;
    }
    case Kind::Key:
      if (back_) back_();
      break;
    case Kind::Window:
      switch (e.window) {
        case ScriptEvent::WindowChange::FocusLost: app_.notifyFocus(false); break;
        case ScriptEvent::WindowChange::FocusGained: app_.notifyFocus(true); break;
        case ScriptEvent::WindowChange::Minimised: app_.notifyPause(true); break;
        case ScriptEvent::WindowChange::Restored: app_.notifyPause(false); break;
      }
      break;
    case Kind::Screen:
      // Touches later in the list, even in the same frame, are scaled from the new size.
      width_ = e.width;
      height_ = e.height;
      if (followScreen_) frontend::fitScreen(app_, width_, height_);
      break;
  }
}

}  // namespace arcade
