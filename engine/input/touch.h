#pragma once
// One finger on the screen as the frame sees it: its phase and where it moved since the last
// frame. Positions are screen pixels with the origin at the bottom-left corner.

#include "engine/core/math.h"

namespace engine {

enum class TouchPhase {
  Began,       // landed this frame
  Moved,       // down, and moved since the last frame
  Stationary,  // down, and did not move since the last frame
  Ended,       // lifted this frame; gone from the list the next frame
  Canceled,    // taken away by the system this frame; gone the next frame
};

struct Touch {
  int id = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position{0.f};
  Vec2 deltaPosition{0.f};  // movement since the last frame (zero in the Began frame)
  Vec2 pressPosition{0.f};  // where the finger landed

  bool isDown() const { return phase != TouchPhase::Ended && phase != TouchPhase::Canceled; }
};

const char* touchPhaseName(TouchPhase phase);

}  // namespace engine
