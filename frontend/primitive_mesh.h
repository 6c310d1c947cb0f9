#pragma once
// The triangles of the built-in primitive shapes (mesh_renderer.h gives their sizes), each
// with its outward normal, in the shape's own units. Built once per shape and shared.

#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh_renderer.h"

namespace frontend {

struct MeshTriangle {
  engine::Vec3 a, b, c;
  engine::Vec3 normal;  // unit, pointing out of the shape
};

const std::vector<MeshTriangle>& primitiveMesh(engine::PrimitiveShape shape);

}  // namespace frontend
