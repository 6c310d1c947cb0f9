#pragma once
// The triangles of the built-in primitive shapes (mesh_renderer.h gives their sizes), each
// with its outward normal, in the shape's own units, and the shape's distinct corners, which
// the triangles index (so a painter transforms each corner once). Built once per shape and
// shared.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh_renderer.h"

namespace frontend {

struct MeshTriangle {
  engine::Vec3 a, b, c;
  engine::Vec3 normal;  // unit, pointing out of the shape
  engine::Vec3 centre;  // (a + b + c) / 3
  uint16_t corner[3];   // a, b and c in primitiveCorners
};

const std::vector<MeshTriangle>& primitiveMesh(engine::PrimitiveShape shape);
const std::vector<engine::Vec3>& primitiveCorners(engine::PrimitiveShape shape);

}  // namespace frontend
