/*
 * Checks size and density before storing them, so a refused call keeps the old values.
 */
#include "engine/input/screen.h"

#include <cmath>
#include <string>

namespace engine {

void Screen::setSize(int width, int height) {
  if (width < 1 || height < 1)
    throw std::invalid_argument("Screen::setSize: a screen is at least 1x1 pixels, got " + std::to_string(width) + "x" +
                                std::to_string(height));
  width_ = width;
  height_ = height;
}

void Screen::setDpi(float dpi) {
  // The negated comparison refuses NaN too, which a plain dpi <= 0 would let through.
  if (!(dpi > 0.f) || !std::isfinite(dpi)) throw std::invalid_argument("Screen::setDpi: expected a positive density, got " + std::to_string(dpi));
  dpi_ = dpi;
}

}  // namespace engine
