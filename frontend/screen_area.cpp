/*
 * Trims whichever side is too long for the allowed range of shapes and centres what is left.
 */
#include "frontend/screen_area.h"

#include <algorithm>
#include <cmath>

namespace frontend {

namespace {
constexpr double kWidest = 9.0 / 16.0;   // width over height
constexpr double kNarrowest = 9.0 / 22.0;
}  // namespace

ScreenArea gameArea(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  const double shape = static_cast<double>(width) / height;
  int w = width, h = height;
  // For 1920x1080, 1080 * 9/16 = 607.5 rounds to 608, so the box starts at x = 656.
  if (shape > kWidest) w = std::max(1, static_cast<int>(std::lround(height * kWidest)));
  else if (shape < kNarrowest) h = std::max(1, static_cast<int>(std::lround(width / kNarrowest)));
  if (width - w <= 1) w = width;
  if (height - h <= 1) h = height;
  return {(width - w) / 2, (height - h) / 2, w, h};
}

}  // namespace frontend
