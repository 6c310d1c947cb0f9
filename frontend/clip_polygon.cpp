#include "frontend/clip_polygon.h"

namespace frontend {

namespace {

constexpr float kGuardBand = 4.f;

// Keeps the part of `in` where dist(p) >= 0 (Sutherland-Hodgman), into `out`.
template <class Dist>
void clipAgainst(const std::vector<engine::Vec4>& in, std::vector<engine::Vec4>& out, Dist dist) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    const engine::Vec4 a = in[i], b = in[(i + 1) % in.size()];
    const float da = dist(a), db = dist(b);
    if (da >= 0.f) out.push_back(a);
    if ((da >= 0.f) != (db >= 0.f)) out.push_back(a + (b - a) * (da / (da - db)));
  }
}

}  // namespace

void clipToView(std::vector<engine::Vec4>& poly, std::vector<engine::Vec4>& scratch) {
  clipAgainst(poly, scratch, [](const engine::Vec4& p) { return p.z + p.w; });
  clipAgainst(scratch, poly, [](const engine::Vec4& p) { return kGuardBand * p.w - p.x; });
  clipAgainst(poly, scratch, [](const engine::Vec4& p) { return kGuardBand * p.w + p.x; });
  clipAgainst(scratch, poly, [](const engine::Vec4& p) { return kGuardBand * p.w - p.y; });
  clipAgainst(poly, scratch, [](const engine::Vec4& p) { return kGuardBand * p.w + p.y; });
  poly.swap(scratch);
}

}  // namespace frontend
