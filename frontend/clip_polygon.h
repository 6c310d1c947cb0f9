#pragma once
// Clipping of a face in clip space before it is projected: against the near plane (z >= -w),
// so nothing behind the eye is drawn, and against a guard band four times the view's half-size
// on each side (|x|, |y| <= 4w), so no projected corner lands tens of thousands of pixels off
// the output, where the software rasteriser silently drops the whole triangle.

#include "engine/core/math.h"

namespace frontend {

// A convex face cut by each of the five planes gains at most one corner per plane.
constexpr int kMaxClippedCorners = 3 + 5;
constexpr float kGuardBand = 4.f;

// Whether clipping leaves a corner where it is: in front of the near plane, within the band.
inline bool withinGuardBand(const engine::Vec4& p) {
  return p.z + p.w >= 0.f && kGuardBand * p.w - p.x >= 0.f && kGuardBand * p.w + p.x >= 0.f && kGuardBand * p.w - p.y >= 0.f &&
         kGuardBand * p.w + p.y >= 0.f;
}

// The sides of the view a corner lies beyond, one bit each (right, left, top, bottom, near):
// a convex face whose corners all share a bit has nothing in view.
inline unsigned outsideView(const engine::Vec4& p) {
  return (p.x > p.w ? 1u : 0u) | (p.x < -p.w ? 2u : 0u) | (p.y > p.w ? 4u : 0u) | (p.y < -p.w ? 8u : 0u) | (p.z < -p.w ? 16u : 0u);
}

// A convex polygon of up to kMaxClippedCorners corners, in fixed storage.
struct ClipPolygon {
  engine::Vec4 corner[kMaxClippedCorners];
  int count = 0;
};

// Clips `poly` (a triangle: any convex polygon of at most five corners fewer than the maximum)
// in place. Fewer than three corners left means nothing of the face is in view.
void clipToView(ClipPolygon& poly);

}  // namespace frontend
