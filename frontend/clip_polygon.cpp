/*
 * Cuts a convex polygon by five planes in turn, handing the result back and forth between the
 * caller's polygon and a scratch one.
 */
#include "frontend/clip_polygon.h"

namespace frontend {

namespace {

// Keeps the part of `in` where dist(p) >= 0 (Sutherland-Hodgman), into `out`.
template <class Dist>
void clipAgainst(const ClipPolygon& in, ClipPolygon& out, Dist dist) {
  out.count = 0;
  for (int i = 0; i < in.count; ++i) {
    const engine::Vec4 a = in.corner[i], b = in.corner[(i + 1) % in.count];
    const float da = dist(a), db = dist(b);
    if (da >= 0.f && out.count < kMaxClippedCorners) out.corner[out.count++] = a;
    // The edge crosses the plane: with da = 1 and db = -3 the new corner lies 1/4 of the way from
    // a to b. As the two signs differ, the divisor is not zero.
    if ((da >= 0.f) != (db >= 0.f) && out.count < kMaxClippedCorners) out.corner[out.count++] = a + (b - a) * (da / (da - db));
  }
}

}  // namespace

void clipToView(ClipPolygon& poly) {
  ClipPolygon scratch;
  clipAgainst(poly, scratch, [](const engine::Vec4& p) { return p.z + p.w; });
  clipAgainst(scratch, poly, [](const engine::Vec4& p) { return kGuardBand * p.w - p.x; });
  clipAgainst(poly, scratch, [](const engine::Vec4& p) { return kGuardBand * p.w + p.x; });
  clipAgainst(scratch, poly, [](const engine::Vec4& p) { return kGuardBand * p.w - p.y; });
  clipAgainst(poly, scratch, [](const engine::Vec4& p) { return kGuardBand * p.w + p.y; });
  // Five passes are an odd number, so the last result lies in scratch.
  poly = scratch;
}

}  // namespace frontend
