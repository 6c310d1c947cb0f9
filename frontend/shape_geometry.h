#pragma once
// Outlines of what the front end paints, in the unit square of a rectangle (0, 0 bottom-left,
// 1, 1 top-right): a sprite's shape and the part of it that an image's fill amount shows.
// Every outline is convex, so clipping by half-planes keeps it one polygon that a triangle
// fan paints. Pure geometry: no SDL here, so it is tested on its own.

#include <vector>

#include "engine/core/math.h"
#include "engine/render/sprite_library.h"
#include "engine/ui/image.h"

namespace frontend {

using Polygon = std::vector<engine::Vec2>;

// The outline of a shape over the unit square. A rounded box's corner radius is given in
// units of the shorter side (0..0.5); `aspect` (width over height of the rectangle it fills)
// keeps its corners round on a rectangle that is not square.
Polygon shapeOutline(engine::SpriteShape shape, float cornerRadius = 0.f, float aspect = 1.f);

// The part of `poly` on the side of the line through `point` that `normal` points to.
Polygon clipHalfPlane(const Polygon& poly, engine::Vec2 point, engine::Vec2 normal);

// The pieces of a convex outline a filled image shows (one piece for linear fills, up to
// four for radial ones, each convex). Fill rules follow image.h.
std::vector<Polygon> filledPieces(const Polygon& outline, engine::FillMethod method, int origin, float amount,
                                  bool clockwise);

// Area of a simple polygon (positive either way round).
float polygonArea(const Polygon& poly);

}  // namespace frontend
