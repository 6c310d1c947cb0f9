/*
 * Gives each primitive shape its fixed local box, the starting point for a renderer's world
 * bounds.
 */
#include "engine/render/mesh_renderer.h"

namespace engine {

Bounds primitiveBounds(PrimitiveShape shape) {
  switch (shape) {
    case PrimitiveShape::Cube:
    case PrimitiveShape::Sphere: return {Vec3(0.f), Vec3(1.f)};
    case PrimitiveShape::Capsule:
    case PrimitiveShape::Cylinder: return {Vec3(0.f), Vec3(1.f, 2.f, 1.f)};
    case PrimitiveShape::Plane: return {Vec3(0.f), Vec3(10.f, 0.f, 10.f)};
    case PrimitiveShape::Quad: return {Vec3(0.f), Vec3(1.f, 1.f, 0.f)};
  }
  // Only a value outside the enumeration gets here; it yields a box of no size.
  return {};
}

}  // namespace engine
