/*
 * Checks flat outlines and solid meshes by what can be measured on them, not by stored corner
 * lists. Fills are judged by their total area and by points that must lie inside or outside the
 * pieces. Meshes are judged face by face at both detail levels, then as a whole against the bounds
 * the engine states for the shape.
 */
#include "frontend/shape_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "frontend/primitive_mesh.h"

namespace frontend::test {
namespace {

using engine::FillMethod;
using engine::SpriteShape;
using engine::Vec2;
using engine::Vec3;

// A point is inside a convex piece when it lies left of every edge, so the corners must run
// anticlockwise. For the edge (0,0) to (1,0) the point (0.5,0.1) gives 1 * 0.1 - 0 = 0.1 and
// passes. The small negative limit keeps points on a border in.
bool inside(const FillPieces& pieces, Vec2 p) {
  for (const Polygon& poly : pieces) {
    bool in = true;
    for (size_t i = 0; i < poly.size() && in; ++i) {
      const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
      in = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) >= -1e-6f;
    }
    if (in) return true;
  }
  return false;
}

// Overlapping pieces are counted twice, so comparing this sum with the expected share also exposes
// an overlap, unless a gap offsets it.
float area(const FillPieces& pieces) {
  float a = 0;
  for (const Polygon& p : pieces) a += polygonArea(p);
  return a;
}

struct FillCase {
  const char* name;
  FillMethod method;
  int origin;
  bool clockwise;
  float amount;
  Vec2 in, out;
};

TEST(Fills, EachMethodShowsItsShareGrowingFromItsOrigin) {
  const Polygon square = shapeOutline(SpriteShape::Box);
  // The points follow from the start and the turn. Horizontal 0.3 from the right covers x from 0.7
  // to 1, so 0.9 is in and 0.6 is out. Three quarters clockwise from the bottom take in the lower
  // left, upper left and upper right, and leave the lower right bare.
  const FillCase cases[] = {
      {"horizontal right", FillMethod::Horizontal, 1, true, 0.3f, {0.9f, 0.5f}, {0.6f, 0.5f}},
      {"vertical bottom", FillMethod::Vertical, 0, true, 0.3f, {0.5f, 0.1f}, {0.5f, 0.4f}},
      {"radial360 quarter from the top, clockwise", FillMethod::Radial360, 2, true, 0.25f, {0.8f, 0.8f}, {0.2f, 0.8f}},
      {"radial360 quarter from the top, anticlockwise", FillMethod::Radial360, 2, false, 0.25f, {0.2f, 0.8f}, {0.8f, 0.8f}},
      {"radial360 three quarters", FillMethod::Radial360, 0, true, 0.75f, {0.8f, 0.8f}, {0.8f, 0.2f}},
      {"radial180 half from the bottom", FillMethod::Radial180, 0, true, 0.5f, {0.2f, 0.6f}, {0.8f, 0.6f}},
      {"radial90 half from the bottom-left", FillMethod::Radial90, 0, true, 0.5f, {0.2f, 0.8f}, {0.8f, 0.2f}},
      {"radial90 half from the top-right", FillMethod::Radial90, 2, true, 0.5f, {0.8f, 0.2f}, {0.2f, 0.8f}},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto pieces = filledPieces(square, c.method, c.origin, c.amount, c.clockwise);
    // The square has area 1, so the area shown is the amount itself.
    EXPECT_NEAR(area(pieces), c.amount, 1e-4f);
    EXPECT_TRUE(inside(pieces, c.in));
    EXPECT_FALSE(inside(pieces, c.out));
  }
}

TEST(Fills, AmountsAreClampedAndShapesKeepTheirOutline) {
  const Polygon square = shapeOutline(SpriteShape::Box);
  EXPECT_TRUE(filledPieces(square, FillMethod::Radial360, 0, 0.f, true).empty());
  // NaN fails every ordered comparison, so a plain clamp may let it through; it has to count as
  // nothing filled.
  EXPECT_TRUE(filledPieces(square, FillMethod::Horizontal, 0, NAN, true).empty());
  EXPECT_NEAR(area(filledPieces(square, FillMethod::Radial360, 0, 7.f, true)), 1.f, 1e-4f);
  EXPECT_NEAR(area(filledPieces(square, FillMethod::Horizontal, 9, 0.5f, true)), 0.5f, 1e-4f);  // origin clamped

  const Polygon circle = shapeOutline(SpriteShape::Circle);
  const float disc = polygonArea(circle);
  // A circle of diameter 1: pi / 4 is about 0.785, and the tolerance leaves room for the straight
  // edges of the outline.
  EXPECT_NEAR(disc, 3.14159f / 4, 0.01f);
  EXPECT_NEAR(area(filledPieces(circle, FillMethod::Vertical, 0, 0.5f, true)), disc / 2, 1e-3f);
  EXPECT_NEAR(area(filledPieces(circle, FillMethod::Radial360, 1, 0.5f, true)), disc / 2, 1e-3f);

  // A rounded box loses its corners only; on a wide rectangle they stay round (less cut across).
  const Polygon rounded = shapeOutline(SpriteShape::RoundedBox, 0.5f, 1.f);
  EXPECT_NEAR(polygonArea(rounded), disc, 0.01f);  // fully rounded square: a circle
  EXPECT_GT(polygonArea(shapeOutline(SpriteShape::RoundedBox, 0.25f, 4.f)),
            polygonArea(shapeOutline(SpriteShape::RoundedBox, 0.25f, 1.f)));
}

TEST(Primitives, ShapesAreFlatConvexFacesWithOutwardNormalsAndTheirStatedSize) {
  using engine::PrimitiveShape;
  for (MeshDetail detail : {MeshDetail::Full, MeshDetail::Coarse}) {
    for (PrimitiveShape shape : {PrimitiveShape::Cube, PrimitiveShape::Sphere, PrimitiveShape::Capsule, PrimitiveShape::Cylinder,
                                 PrimitiveShape::Plane, PrimitiveShape::Quad}) {
      SCOPED_TRACE(static_cast<int>(shape) * 10 + static_cast<int>(detail));
      const auto& mesh = primitiveMesh(shape, detail);
      ASSERT_FALSE(mesh.empty());
      Vec3 lo(1e9f), hi(-1e9f);
      const auto& corners = primitiveCorners(shape, detail);
      for (const MeshFace& f : mesh) {
        ASSERT_TRUE(f.count == 3 || f.count == 4);
        EXPECT_NEAR(glm::length(f.normal), 1.f, 1e-4f);
        for (int i = 0; i < f.count; ++i) {
          ASSERT_LT(f.corner[i], corners.size());
          EXPECT_EQ(corners[f.corner[i]], f.at[i]);
          // Flat: every corner in the plane of the first, and the face turning one way around
          // its normal (convex, corners in order).
          EXPECT_NEAR(glm::dot(f.at[i] - f.at[0], f.normal), 0.f, 1e-5f);
          const Vec3 next = f.at[(i + 1) % f.count], after = f.at[(i + 2) % f.count];
          // The corners may run either way about the normal, hence the absolute value; the next
          // check makes each corner turn the same way as the first.
          EXPECT_GT(std::abs(glm::dot(glm::cross(next - f.at[i], after - next), f.normal)), 0.f);
          EXPECT_GT(glm::dot(glm::cross(next - f.at[i], after - next), glm::cross(f.at[1] - f.at[0], f.at[2] - f.at[1])), 0.f);
          lo = glm::min(lo, f.at[i]);
          hi = glm::max(hi, f.at[i]);
        }
        // Each half placed at its own centre.
        for (int half = 0; half < f.count - 2; ++half) {
          // A triangle has one half and a quad two, fanned from corner 0: corners 0, 1, 2 and then
          // 0, 2, 3.
          const Vec3 centre = (f.at[0] + f.at[1 + half] + f.at[2 + half]) / 3.f;
          EXPECT_NEAR(glm::length(f.centre[half] - centre), 0.f, 1e-6f);
          // Plane and Quad enclose nothing, so only the solids have an outside; there the normal
          // must point away from the origin.
          if (shape != PrimitiveShape::Plane && shape != PrimitiveShape::Quad) {
            EXPECT_GT(glm::dot(f.normal, centre), 0.f);
          }
        }
      }
      const engine::Bounds b = engine::primitiveBounds(shape);
      // Both detail levels must reach the same stated bounds, so a coarse mesh may not shrink the
      // shape.
      EXPECT_NEAR(glm::length(lo - b.min()), 0.f, 1e-3f);
      EXPECT_NEAR(glm::length(hi - b.max()), 0.f, 1e-3f);
    }
  }
  EXPECT_LT(primitiveMesh(engine::PrimitiveShape::Sphere, MeshDetail::Coarse).size(),
            primitiveMesh(engine::PrimitiveShape::Sphere).size() / 2);
  EXPECT_EQ(primitiveMesh(engine::PrimitiveShape::Plane).front().normal, Vec3(0, 1, 0));
  EXPECT_EQ(primitiveMesh(engine::PrimitiveShape::Quad).front().normal, Vec3(0, 0, -1));
}

}  // namespace
}  // namespace frontend::test
