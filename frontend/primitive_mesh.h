#pragma once
// The flat faces of the built-in primitive shapes (mesh_renderer.h gives their sizes), each a
// triangle or a flat convex quad with its outward normal, in the shape's own units, and the
// shape's distinct corners, which the faces index (so a painter transforms each corner once).
// A band of a round shape is one quad per segment: the four corners of a segment lie in one
// plane, so it is one face of one shade. A quad is painted as its two halves, the triangles
// (0, 1, 2) and (0, 2, 3), each placed in depth by its own centre. Built once per shape and
// shared.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh_renderer.h"

namespace frontend {

struct MeshFace {
  static constexpr int kMaxCorners = 4;
  engine::Vec3 at[kMaxCorners];  // its corners in order around it; the first `count` are used
  engine::Vec3 normal;           // unit, pointing out of the shape
  engine::Vec3 centre[2];        // of each half (the first only, for a triangle)
  uint16_t corner[kMaxCorners];  // `at` in primitiveCorners
  int count;                     // 3 or 4
};

// Round shapes (sphere, capsule, cylinder) come in two levels of detail: full (20 segments
// around; 6 bands from a round shape's equator to each pole) and coarse (12 around, 4 bands),
// for a shape so small on the output that the two differ by less than a pixel at its rim. The
// others are the same at both.
enum class MeshDetail { Full, Coarse };

const std::vector<MeshFace>& primitiveMesh(engine::PrimitiveShape shape, MeshDetail detail = MeshDetail::Full);
const std::vector<engine::Vec3>& primitiveCorners(engine::PrimitiveShape shape, MeshDetail detail = MeshDetail::Full);

}  // namespace frontend
