#pragma once
// An axis-aligned box: what a renderer covers, in world or local units.

#include <algorithm>

#include "engine/core/math.h"

namespace engine {

struct Bounds {
  Vec3 center{0.f};
  Vec3 size{0.f};

  Vec3 extents() const { return size * 0.5f; }
  Vec3 min() const { return center - extents(); }
  Vec3 max() const { return center + extents(); }
  bool contains(const Vec3& p) const {
    const Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
  }
  static Bounds fromMinMax(const Vec3& lo, const Vec3& hi) { return {(lo + hi) * 0.5f, hi - lo}; }
};

}  // namespace engine
