#include "frontend/shape_geometry.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace frontend {

using engine::FillMethod;
using engine::SpriteShape;
using engine::Vec2;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kCircleSegments = 48;
constexpr int kCornerSegments = 8;

Vec2 dirAt(float radians) { return {std::cos(radians), std::sin(radians)}; }

// Where radial fills turn around, and the angle (radians, counter-clockwise from +x) at
// which a clockwise sweep starts. A sweep runs over `span` radians.
struct Sweep {
  Vec2 centre;
  float start;
  float span;
};

Sweep radialSweep(FillMethod method, int origin) {
  switch (method) {
    case FillMethod::Radial90: {
      // Corners: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right; clockwise from the
      // edge that runs up (or across) from that corner.
      static const Vec2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      static const float starts[4] = {kPi / 2, 0.f, -kPi / 2, kPi};
      return {corners[origin], starts[origin], kPi / 2};
    }
    case FillMethod::Radial180: {
      // Edges: 0 bottom, 1 left, 2 top, 3 right; the sweep starts along the edge.
      static const Vec2 centres[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
      static const float starts[4] = {kPi, kPi / 2, 0.f, -kPi / 2};
      return {centres[origin], starts[origin], kPi};
    }
    default: {
      // Radial360 from the centre, starting towards the named edge.
      static const float starts[4] = {-kPi / 2, kPi, kPi / 2, 0.f};
      return {{0.5f, 0.5f}, starts[origin], 2 * kPi};
    }
  }
}

}  // namespace

Polygon::Polygon(std::initializer_list<Vec2> points) {
  for (const Vec2& p : points) push_back(p);
}

void Polygon::push_back(Vec2 p) {
  if (size_ == kCapacity) throw std::length_error("an outline has more than " + std::to_string(kCapacity) + " points");
  points_[size_++] = p;
}

void FillPieces::push_back(const Polygon& p) {
  if (size_ == kCapacity) throw std::length_error("a fill has more than " + std::to_string(kCapacity) + " pieces");
  pieces_[size_++] = p;
}

Polygon shapeOutline(SpriteShape shape, float cornerRadius, float aspect) {
  Polygon out;
  if (shape == SpriteShape::Circle) {
    static const Polygon circle = [] {
      Polygon c;
      for (int i = 0; i < kCircleSegments; ++i) c.push_back(Vec2(0.5f) + dirAt(2 * kPi * static_cast<float>(i) / kCircleSegments) * 0.5f);
      return c;
    }();
    return circle;
  }
  const float r = std::clamp(cornerRadius, 0.f, 0.5f);
  if (shape != SpriteShape::RoundedBox || r <= 0.f) return {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // The radius is a share of the shorter side; in unit-square terms it stretches per axis.
  const float a = aspect > 0.f && std::isfinite(aspect) ? aspect : 1.f;
  const Vec2 rad = a >= 1.f ? Vec2(r / a, r) : Vec2(r, r * a);
  const Vec2 centres[4] = {{1 - rad.x, rad.y}, {1 - rad.x, 1 - rad.y}, {rad.x, 1 - rad.y}, {rad.x, rad.y}};
  for (int c = 0; c < 4; ++c) {
    for (int i = 0; i <= kCornerSegments; ++i) {
      const float angle = (-0.5f + static_cast<float>(c) + static_cast<float>(i) / kCornerSegments) * kPi / 2;
      const Vec2 d = dirAt(angle);
      out.push_back(centres[c] + Vec2(d.x * rad.x, d.y * rad.y));
    }
  }
  return out;
}

Polygon clipHalfPlane(const Polygon& poly, Vec2 point, Vec2 normal) {
  Polygon out;
  if (poly.empty()) return out;
  auto side = [&](Vec2 p) { return glm::dot(p - point, normal); };
  for (size_t i = 0; i < poly.size(); ++i) {
    const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
    const float da = side(a), db = side(b);
    if (da >= 0.f) out.push_back(a);
    if ((da >= 0.f) != (db >= 0.f)) out.push_back(a + (b - a) * (da / (da - db)));
  }
  return out;
}

FillPieces filledPieces(const Polygon& outline, FillMethod method, int origin, float amount, bool clockwise) {
  origin = std::clamp(origin, 0, 3);
  amount = std::clamp(std::isnan(amount) ? 0.f : amount, 0.f, 1.f);
  FillPieces pieces;
  if (amount <= 0.f) return pieces;
  if (method == FillMethod::Horizontal || method == FillMethod::Vertical) {
    const bool horizontal = method == FillMethod::Horizontal;
    const bool fromStart = origin == 0;  // left or bottom
    Vec2 point = horizontal ? Vec2(fromStart ? amount : 1 - amount, 0) : Vec2(0, fromStart ? amount : 1 - amount);
    Vec2 normal = horizontal ? Vec2(fromStart ? -1 : 1, 0) : Vec2(0, fromStart ? -1 : 1);
    const Polygon p = clipHalfPlane(outline, point, normal);
    if (p.size() >= 3) pieces.push_back(p);
    return pieces;
  }
  const Sweep s = radialSweep(method, origin);
  const float total = s.span * amount;
  // A clockwise sweep turns from `start` towards lower angles; a counter-clockwise one covers
  // the mirror image, turning up from the other end of the span.
  const float base = clockwise ? s.start : s.start - s.span;
  const float sign = clockwise ? -1.f : 1.f;
  // Pieces of at most a quarter turn are convex wedges: two half-planes each.
  const int count = std::max(1, static_cast<int>(std::ceil(total / (kPi / 2) - 1e-4f)));
  for (int i = 0; i < count; ++i) {
    const float t0 = base + sign * static_cast<float>(i) * total / static_cast<float>(count);
    const float t1 = base + sign * static_cast<float>(i + 1) * total / static_cast<float>(count);
    // Orient the wedge counter-clockwise from lo to hi.
    const float lo = std::min(t0, t1), hi = std::max(t0, t1);
    const Vec2 dLo = dirAt(lo), dHi = dirAt(hi);
    Polygon p = clipHalfPlane(outline, s.centre, Vec2(-dLo.y, dLo.x));
    p = clipHalfPlane(p, s.centre, Vec2(dHi.y, -dHi.x));
    if (p.size() >= 3 && polygonArea(p) > 1e-7f) pieces.push_back(p);
  }
  return pieces;
}

float polygonArea(const Polygon& poly) {
  float twice = 0.f;
  for (size_t i = 0; i < poly.size(); ++i) {
    const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
    twice += a.x * b.y - a.y * b.x;
  }
  return std::abs(twice) * 0.5f;
}

}  // namespace frontend
