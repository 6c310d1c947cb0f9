#include "engine/core/time.h"

#include <cmath>

namespace engine {

void Time::setTimeScale(float scale) {
  if (std::isfinite(scale) && scale >= 0.f) scale_ = scale;
}

void Time::advance(double unscaledDt) {
  if (!std::isfinite(unscaledDt) || unscaledDt < 0) unscaledDt = 0;
  // A stall (a breakpoint, a window drag) is not turned into one giant simulation step.
  constexpr double kMaxDelta = 1.0 / 3.0;
  if (unscaledDt > kMaxDelta) unscaledDt = kMaxDelta;
  ++frame_;
  unscaledDelta_ = unscaledDt;
  delta_ = unscaledDt * scale_;
  unscaledTime_ += unscaledDt;
  time_ += delta_;
}

}  // namespace engine
