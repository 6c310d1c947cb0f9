#pragma once
// Outlines of what the front end paints, in the unit square of a rectangle (0, 0 bottom-left,
// 1, 1 top-right): a sprite's shape and the part of it that an image's fill amount shows.
// Every outline is convex, so clipping by half-planes keeps it one polygon that a triangle
// fan paints. Pure geometry: no SDL here, so it is tested on its own.
//
// Outlines live in fixed-size buffers (a circle has the most points, and each half-plane cut
// of a convex outline adds at most one), so painting a frame allocates nothing.

#include <array>
#include <cstddef>
#include <initializer_list>

#include "engine/core/math.h"
#include "engine/render/sprite_library.h"
#include "engine/ui/image.h"

namespace frontend {

// A convex outline of at most kCapacity points.
class Polygon {
 public:
  static constexpr size_t kCapacity = 56;

  Polygon() = default;
  Polygon(std::initializer_list<engine::Vec2> points);

  // Throws std::length_error past kCapacity (no outline made here comes near it).
  void push_back(engine::Vec2 p);
  void clear() { size_ = 0; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const engine::Vec2& operator[](size_t i) const { return points_[i]; }
  const engine::Vec2* begin() const { return points_.data(); }
  const engine::Vec2* end() const { return points_.data() + size_; }

 private:
  std::array<engine::Vec2, kCapacity> points_{};
  size_t size_ = 0;
};

// The pieces of a fill: at most four convex outlines.
class FillPieces {
 public:
  static constexpr size_t kCapacity = 4;
  // Throws std::length_error past kCapacity.
  void push_back(const Polygon& p);
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Polygon* begin() const { return pieces_.data(); }
  const Polygon* end() const { return pieces_.data() + size_; }

 private:
  std::array<Polygon, kCapacity> pieces_{};
  size_t size_ = 0;
};

// The outline of a shape over the unit square. A rounded box's corner radius is given in
// units of the shorter side (0..0.5); `aspect` (width over height of the rectangle it fills)
// keeps its corners round on a rectangle that is not square.
Polygon shapeOutline(engine::SpriteShape shape, float cornerRadius = 0.f, float aspect = 1.f);

// The part of `poly` on the side of the line through `point` that `normal` points to.
Polygon clipHalfPlane(const Polygon& poly, engine::Vec2 point, engine::Vec2 normal);

// The pieces of a convex outline a filled image shows (one piece for linear fills, up to
// four for radial ones, each convex). Fill rules follow image.h.
FillPieces filledPieces(const Polygon& outline, engine::FillMethod method, int origin, float amount,
                                  bool clockwise);

// Area of a simple polygon (positive either way round).
float polygonArea(const Polygon& poly);

}  // namespace frontend
