#pragma once
// Easing curves: map the linear progress of a tween (0..1) to the progress of its value.

#include <cstdint>

namespace engine::tween {

enum class Ease : uint8_t {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// Overshoot of the Back curves.
inline constexpr float kBackOvershoot = 1.70158f;

// The eased progress at t. Exactly 0 for t <= 0 and exactly 1 for t >= 1; in between Back and
// Elastic leave 0..1 (overshoot), all others stay inside it.
float evaluate(Ease ease, float t);

// The curve's name as written in code ("OutBack"), for logs and editor data.
const char* name(Ease ease);
// The curve of that name; false when there is none.
bool parseEase(const char* text, Ease& out);

}  // namespace engine::tween
