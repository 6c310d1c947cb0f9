#pragma once
// Clipping of a face in clip space before it is projected: against the near plane (z >= -w),
// so nothing behind the eye is drawn, and against a guard band four times the view's half-size
// on each side (|x|, |y| <= 4w), so no projected corner lands tens of thousands of pixels off
// the output, where the software rasteriser silently drops the whole triangle.

#include "engine/core/math.h"

namespace frontend {

// A convex face cut by each of the five planes gains at most one corner per plane.
constexpr int kMaxClippedCorners = 3 + 5;

// A convex polygon of up to kMaxClippedCorners corners, in fixed storage.
struct ClipPolygon {
  engine::Vec4 corner[kMaxClippedCorners];
  int count = 0;
};

// Clips `poly` (a triangle, or any convex polygon of at most three corners fewer than the
// maximum) in place. Fewer than three corners left means nothing of the face is in view.
void clipToView(ClipPolygon& poly);

}  // namespace frontend
