#include "frontend/primitive_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace frontend {

using engine::PrimitiveShape;
using engine::Vec3;

namespace {

constexpr float kPi = 3.14159265358979f;

MeshFace triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 n) { return {{a, b, c, {}}, n, {(a + b + c) / 3.f, {}}, {}, 3}; }
MeshFace quadrilateral(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  return {{a, b, c, d}, n, {(a + b + c) / 3.f, (a + c + d) / 3.f}, {}, 4};
}

void quad(std::vector<MeshFace>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) { out.push_back(quadrilateral(a, b, c, d, n)); }

// The face with corners a, b, c, d in order around it: a flat convex quad, or a triangle where
// one side has shrunk to (nearly) a point, as at a pole; its normal points away from `inside`.
void band(std::vector<MeshFace>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside) {
  const Vec3 first = glm::cross(b - a, c - a), second = glm::cross(c - a, d - a);
  const float firstArea = glm::length(first), secondArea = glm::length(second);
  const float larger = std::max(firstArea, secondArea);
  if (larger < 1e-9f) return;
  // A half whose area is a rounding error of the other's has no direction of its own.
  constexpr float kSliver = 1e-4f;
  const bool whole = std::min(firstArea, secondArea) > kSliver * larger;
  MeshFace face = whole                      ? quadrilateral(a, b, c, d, first / firstArea)
                  : secondArea > firstArea ? triangle(a, c, d, second / secondArea)
                                           : triangle(a, b, c, first / firstArea);
  if (glm::dot(face.normal, face.centre[0] - inside) < 0.f) face.normal = -face.normal;
  out.push_back(face);
}

std::vector<MeshFace> cube() {
  std::vector<MeshFace> out;
  const float h = 0.5f;
  quad(out, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
  quad(out, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
  quad(out, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
  quad(out, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
  quad(out, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
  quad(out, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
  return out;
}

// A surface of revolution around y: `ring(i)` gives the radius and height of ring i (0 the
// bottom); each band between two rings is split into flat faces, one a segment.
template <class Ring>
std::vector<MeshFace> lathe(int rings, int segments, Ring ring) {
  std::vector<MeshFace> out;
  for (int r = 0; r + 1 < rings; ++r) {
    const auto [r0, y0] = ring(r);
    const auto [r1, y1] = ring(r + 1);
    const Vec3 inside(0.f);  // every lathed shape is convex around its centre
    for (int s = 0; s < segments; ++s) {
      const float a0 = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const float a1 = 2 * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
      const Vec3 p00(r0 * std::cos(a0), y0, r0 * std::sin(a0)), p01(r0 * std::cos(a1), y0, r0 * std::sin(a1));
      const Vec3 p10(r1 * std::cos(a0), y1, r1 * std::sin(a0)), p11(r1 * std::cos(a1), y1, r1 * std::sin(a1));
      band(out, p00, p10, p11, p01, inside);
    }
  }
  return out;
}

// Round shapes in full detail and coarse, for when they are small on the output.
struct Tessellation {
  int segments;  // around the axis
  int quarter;   // bands from the equator to a pole
};
constexpr Tessellation kFull{20, 6}, kCoarse{12, 4};

std::vector<MeshFace> sphere(Tessellation t) {
  const int rings = 2 * t.quarter + 1;
  return lathe(rings, t.segments, [rings](int i) {
    const float phi = -kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(rings - 1);
    return std::array<float, 2>{0.5f * std::cos(phi), 0.5f * std::sin(phi)};
  });
}

std::vector<MeshFace> capsule(Tessellation t) {
  // Two half-spheres of radius 0.5 joined by a cylinder from y = -0.5 to 0.5.
  const int cap = t.quarter;
  return lathe(2 * cap + 2, t.segments, [cap](int i) {
    const bool top = i > cap;
    const int k = top ? i - 1 : i;
    const float phi = -kPi / 2 + kPi * static_cast<float>(k) / static_cast<float>(2 * cap);
    return std::array<float, 2>{0.5f * std::cos(phi), 0.5f * std::sin(phi) + (top ? 0.5f : -0.5f)};
  });
}

std::vector<MeshFace> cylinder(Tessellation t) {
  // Radius 0.5, from y = -1 to 1, closed by two discs.
  return lathe(4, t.segments, [](int i) {
    static const float radius[4] = {0.f, 0.5f, 0.5f, 0.f};
    static const float height[4] = {-1.f, -1.f, 1.f, 1.f};
    return std::array<float, 2>{radius[i], height[i]};
  });
}

std::vector<MeshFace> plane() {
  std::vector<MeshFace> out;
  // Split in a grid so that a plane reaching behind the camera is cut into small pieces and
  // the depth order of what stands on it stays sensible.
  constexpr int cells = 10;
  for (int i = 0; i < cells; ++i)
    for (int j = 0; j < cells; ++j) {
      const float x0 = -5.f + static_cast<float>(i), x1 = x0 + 1.f;
      const float z0 = -5.f + static_cast<float>(j), z1 = z0 + 1.f;
      quad(out, {x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}, {0, 1, 0});
    }
  return out;
}

std::vector<MeshFace> unitQuad() {
  std::vector<MeshFace> out;
  quad(out, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
  return out;
}

struct Shape {
  std::vector<MeshFace> faces;
  std::vector<Vec3> corners;
};

// Numbers the distinct corners of the faces (equal positions are one corner).
Shape indexed(std::vector<MeshFace> faces) {
  Shape shape;
  auto corner = [&shape](const Vec3& p) {
    const auto it = std::find(shape.corners.begin(), shape.corners.end(), p);
    if (it != shape.corners.end()) return static_cast<uint16_t>(it - shape.corners.begin());
    shape.corners.push_back(p);
    return static_cast<uint16_t>(shape.corners.size() - 1);
  };
  for (MeshFace& f : faces)
    for (int i = 0; i < f.count; ++i) f.corner[i] = corner(f.at[i]);
  shape.faces = std::move(faces);
  return shape;
}

const Shape& shapeOf(PrimitiveShape shape, MeshDetail detail) {
  static const Shape full[] = {indexed(cube()),           indexed(sphere(kFull)), indexed(capsule(kFull)),
                               indexed(cylinder(kFull)),  indexed(plane()),       indexed(unitQuad())};
  static const Shape coarse[] = {indexed(cube()),            indexed(sphere(kCoarse)), indexed(capsule(kCoarse)),
                                 indexed(cylinder(kCoarse)), indexed(plane()),         indexed(unitQuad())};
  const auto index = static_cast<size_t>(shape);
  const Shape* shapes = detail == MeshDetail::Coarse ? coarse : full;
  return shapes[index < std::size(full) ? index : 0];
}

}  // namespace

const std::vector<MeshFace>& primitiveMesh(PrimitiveShape shape, MeshDetail detail) { return shapeOf(shape, detail).faces; }
const std::vector<Vec3>& primitiveCorners(PrimitiveShape shape, MeshDetail detail) { return shapeOf(shape, detail).corners; }

}  // namespace frontend
