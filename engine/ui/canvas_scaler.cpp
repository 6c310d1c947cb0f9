/*
 * Turns a screen size into a positive scale factor, replacing unusable settings with defaults.
 */
#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasScaler::computeScaleFactor(Vec2 screen) const {
  constexpr float kMinScale = 0.0001f;
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return std::max(std::isfinite(scaleFactor) ? scaleFactor : 1.f, kMinScale);
  const float refW = std::max(referenceResolution.x, 0.00001f), refH = std::max(referenceResolution.y, 0.00001f);
  const float match = std::clamp(std::isnan(matchWidthOrHeight) ? 0.f : matchWidthOrHeight, 0.f, 1.f);
  const float logW = std::log2(std::max(screen.x, 1.f) / refW);
  const float logH = std::log2(std::max(screen.y, 1.f) / refH);
  // Width and height ratios of 2 and 8 have logs 1 and 3; match 0.5 blends them to 2, giving a
  // scale of 4.
  return std::max(std::exp2(logW + (logH - logW) * match), kMinScale);
}

}  // namespace engine
