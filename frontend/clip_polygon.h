#pragma once
// Clipping of a face in clip space before it is projected: against the near plane (z >= -w),
// so nothing behind the eye is drawn, and against a guard band four times the view's half-size
// on each side (|x|, |y| <= 4w), so no projected corner lands tens of thousands of pixels off
// the output, where the software rasteriser silently drops the whole triangle.

#include <vector>

#include "engine/core/math.h"

namespace frontend {

// Clips the convex polygon `poly` in place; `scratch` is working space. Both keep their
// capacity, so a caller that reuses them allocates nothing once they have grown. Fewer than
// three corners left means nothing of the face is in view.
void clipToView(std::vector<engine::Vec4>& poly, std::vector<engine::Vec4>& scratch);

}  // namespace frontend
