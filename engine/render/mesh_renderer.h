#pragma once
// MeshRenderer: draws one of the built-in primitive shapes with its material at its transform.
// Sizes in the shape's own units, centred on the origin: Cube 1 x 1 x 1, Sphere of diameter
// 1, Capsule and Cylinder 1 wide and 2 tall (along y), Plane 10 x 10 facing up (+y), Quad
// 1 x 1 facing -z.

#include "engine/render/renderer.h"

namespace engine {

enum class PrimitiveShape { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

// The shape's box in its own units.
Bounds primitiveBounds(PrimitiveShape shape);

class MeshRenderer : public Renderer {
 public:
  PrimitiveShape shape = PrimitiveShape::Cube;
  bool castShadows = true;

  Bounds localBounds() const { return primitiveBounds(shape); }
  Bounds bounds() const override { return worldBounds(transform(), localBounds()); }
};

}  // namespace engine
