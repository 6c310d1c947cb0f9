/*
 * Finds the axis-aligned world box that encloses a transformed local box.
 */
#include "engine/render/renderer.h"

#include <limits>

#include "engine/core/transform.h"

namespace engine {

Bounds worldBounds(const Transform& t, const Bounds& local) {
  const Vec3 lo = local.min(), hi = local.max();
  // Starts inside out, so the first corner replaces both limits.
  Vec3 wmin(std::numeric_limits<float>::max()), wmax(std::numeric_limits<float>::lowest());
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i pick the high side of x, y and z: i = 5 gives hi.x, lo.y, hi.z. Under
    // rotation any corner can be the outermost.
    const Vec3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    const Vec3 w = t.transformPoint(corner);
    wmin = glm::min(wmin, w);
    wmax = glm::max(wmax, w);
  }
  return Bounds::fromMinMax(wmin, wmax);
}

}  // namespace engine
