#pragma once
// What a user-interface pointer notification tells a component.

#include "engine/core/math.h"

namespace engine {

struct PointerEvent {
  int pointerId = 0;        // -1 for the mouse, else the touch id
  Vec2 position{0.f};       // screen pixels, origin bottom-left
  Vec2 delta{0.f};          // movement since the last notification
  Vec2 pressPosition{0.f};  // where the press began
};

}  // namespace engine
