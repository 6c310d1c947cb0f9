#pragma once
// CanvasScaler: how big canvas units are on the screen, for the screen-space canvas on the
// same object. ConstantPixelSize uses scaleFactor as it is. ScaleWithScreenSize compares the
// screen with the reference resolution the interface was designed at and blends, on a
// logarithmic scale, between fitting the width (matchWidthOrHeight 0) and fitting the height
// (1); a 1080 x 1920 screen with a 540 x 960 reference gives 2 whatever the match.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class CanvasScaler : public Component {
 public:
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1.f;
  Vec2 referenceResolution{800.f, 600.f};
  float matchWidthOrHeight = 0.f;  // read clamped to 0..1
  float referencePixelsPerUnit = 100.f;

  // Canvas units per screen pixel for a screen of this size. Reference sizes below 0.00001
  // and scale factors below 0.0001 count as those minimums, so the result is always positive.
  float computeScaleFactor(Vec2 screenSize) const;
};

}  // namespace engine
