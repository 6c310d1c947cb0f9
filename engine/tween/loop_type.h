#pragma once
// How a tween or sequence repeats when it is given more than one run.

#include <cstdint>

namespace engine::tween {

enum class LoopType : uint8_t {
  Restart,      // each run starts again from the start value
  Yoyo,         // odd runs play backwards: two runs go there and back
  Incremental,  // each run starts where the last ended and moves on by the same amount
};

// A loop count meaning "for ever".
inline constexpr int kLoopForever = -1;

}  // namespace engine::tween
