#pragma once
// Argument checks shared by the 2D physics components: bad values are refused with a message
// that names the setting and the value, before anything reaches the physics world.

#include <cmath>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "engine/core/math.h"

namespace engine::physics2d_detail {

inline void requireFinite(const char* what, float v) {
  if (!std::isfinite(v)) throw std::invalid_argument(fmt::format("{} must be a finite number, got {}", what, v));
}
inline void requireFinite(const char* what, Vec2 v) {
  if (!std::isfinite(v.x) || !std::isfinite(v.y))
    throw std::invalid_argument(fmt::format("{} must be finite, got ({}, {})", what, v.x, v.y));
}
inline void requireNonNegative(const char* what, float v) {
  if (!std::isfinite(v) || v < 0.f) throw std::invalid_argument(fmt::format("{} must be a finite number of at least 0, got {}", what, v));
}
inline void requireNonNegative(const char* what, Vec2 v) {
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || v.x < 0.f || v.y < 0.f)
    throw std::invalid_argument(fmt::format("{} must be finite and at least 0, got ({}, {})", what, v.x, v.y));
}
inline void requirePositive(const char* what, float v) {
  if (!std::isfinite(v) || v <= 0.f) throw std::invalid_argument(fmt::format("{} must be a finite number above 0, got {}", what, v));
}

}  // namespace engine::physics2d_detail
