#pragma once
// An input script: the touches, keys and window events of a run, each at the frame it comes
// before, in screen pixels. `arcade --input FILE` plays one, `arcade --record FILE` writes one
// from the window, so a person's game replays headless. The format (a JSON object):
//
//   {"screen": [540, 960],            the screen the positions refer to (width, height)
//    "frames": 600,                   how many frames the recorded run had (optional)
//    "events": [
//      {"frame": 12, "finger": 0, "phase": "down", "x": 270.5, "y": 400.5},
//      {"frame": 15, "finger": 0, "phase": "move", "x": 300.5, "y": 402.5},
//      {"frame": 20, "finger": 0, "phase": "up", "x": 300.5, "y": 402.5},
//      {"frame": 30, "key": "back"},
//      {"frame": 31, "window": "focus-lost"},
//      {"frame": 40, "screen": [720, 1280]}]}
//
// Positions are pixels from the top-left corner, as in a screenshot. A finger is 0 or more;
// its phases are down, move, up (x and y optional: where it was) and cancel (no position).
// Keys: "back". Window events: "focus-lost", "focus-gained", "minimised", "restored". A
// "screen" event gives the screen a new size from that frame on. Events are in frame order;
// a finger goes down before it moves or lifts, and not twice.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace arcade {

struct ScriptEvent {
  enum class Kind { Touch, Key, Window, Screen };
  enum class Phase { Down, Move, Up, Cancel };
  enum class WindowChange { FocusLost, FocusGained, Minimised, Restored };

  int64_t frame = 0;
  Kind kind = Kind::Touch;
  // Touch
  int finger = 0;
  Phase phase = Phase::Down;
  std::optional<engine::Vec2> position;  // top-left origin
  // Key: only "back" is known
  std::string key;
  WindowChange window = WindowChange::FocusLost;
  // Screen
  int width = 0, height = 0;
};

struct InputScript {
  int width = 0, height = 0;  // the screen at frame 0
  std::optional<int64_t> frames;
  std::vector<ScriptEvent> events;
};

// A script that cannot be read or does not follow the rules above. The message names the file,
// the entry (its JSON path) and the reason.
struct InputScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

InputScript readInputScript(const std::filesystem::path& file);
// Throws std::runtime_error naming the file when it cannot be written.
void writeInputScript(const std::filesystem::path& file, const InputScript& script);

}  // namespace arcade
