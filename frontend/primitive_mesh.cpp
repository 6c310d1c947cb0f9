#include "frontend/primitive_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace frontend {

using engine::PrimitiveShape;
using engine::Vec3;

namespace {

constexpr float kPi = 3.14159265358979f;

void quad(std::vector<MeshTriangle>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  out.push_back({a, b, c, n, (a + b + c) / 3.f, {}});
  out.push_back({a, c, d, n, (a + c + d) / 3.f, {}});
}

// A triangle whose normal is its face's, turned to point away from `inside`.
void facet(std::vector<MeshTriangle>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 inside) {
  Vec3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  if (len < 1e-9f) return;
  n /= len;
  if (glm::dot(n, (a + b + c) / 3.f - inside) < 0.f) n = -n;
  out.push_back({a, b, c, n, (a + b + c) / 3.f, {}});
}

std::vector<MeshTriangle> cube() {
  std::vector<MeshTriangle> out;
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
// bottom); each band between two rings is split into flat facets.
template <class Ring>
std::vector<MeshTriangle> lathe(int rings, int segments, Ring ring) {
  std::vector<MeshTriangle> out;
  for (int r = 0; r + 1 < rings; ++r) {
    const auto [r0, y0] = ring(r);
    const auto [r1, y1] = ring(r + 1);
    const Vec3 inside(0.f);  // every lathed shape is convex around its centre
    for (int s = 0; s < segments; ++s) {
      const float a0 = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const float a1 = 2 * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
      const Vec3 p00(r0 * std::cos(a0), y0, r0 * std::sin(a0)), p01(r0 * std::cos(a1), y0, r0 * std::sin(a1));
      const Vec3 p10(r1 * std::cos(a0), y1, r1 * std::sin(a0)), p11(r1 * std::cos(a1), y1, r1 * std::sin(a1));
      facet(out, p00, p10, p11, inside);
      facet(out, p00, p11, p01, inside);
    }
  }
  return out;
}

std::vector<MeshTriangle> sphere() {
  constexpr int rings = 13;
  return lathe(rings, 20, [](int i) {
    const float phi = -kPi / 2 + kPi * static_cast<float>(i) / (rings - 1);
    return std::array<float, 2>{0.5f * std::cos(phi), 0.5f * std::sin(phi)};
  });
}

std::vector<MeshTriangle> capsule() {
  // Two half-spheres of radius 0.5 joined by a cylinder from y = -0.5 to 0.5.
  constexpr int cap = 6;
  return lathe(2 * cap + 2, 20, [](int i) {
    const bool top = i > cap;
    const int k = top ? i - 1 : i;
    const float phi = -kPi / 2 + kPi * static_cast<float>(k) / (2 * cap);
    return std::array<float, 2>{0.5f * std::cos(phi), 0.5f * std::sin(phi) + (top ? 0.5f : -0.5f)};
  });
}

std::vector<MeshTriangle> cylinder() {
  // Radius 0.5, from y = -1 to 1, closed by two discs.
  return lathe(4, 20, [](int i) {
    static const float radius[4] = {0.f, 0.5f, 0.5f, 0.f};
    static const float height[4] = {-1.f, -1.f, 1.f, 1.f};
    return std::array<float, 2>{radius[i], height[i]};
  });
}

std::vector<MeshTriangle> plane() {
  std::vector<MeshTriangle> out;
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

std::vector<MeshTriangle> unitQuad() {
  std::vector<MeshTriangle> out;
  quad(out, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
  return out;
}

struct Shape {
  std::vector<MeshTriangle> triangles;
  std::vector<Vec3> corners;
};

// Numbers the distinct corners of the triangles (equal positions are one corner).
Shape indexed(std::vector<MeshTriangle> triangles) {
  Shape shape;
  auto corner = [&shape](const Vec3& p) {
    const auto it = std::find(shape.corners.begin(), shape.corners.end(), p);
    if (it != shape.corners.end()) return static_cast<uint16_t>(it - shape.corners.begin());
    shape.corners.push_back(p);
    return static_cast<uint16_t>(shape.corners.size() - 1);
  };
  for (MeshTriangle& t : triangles) {
    t.corner[0] = corner(t.a);
    t.corner[1] = corner(t.b);
    t.corner[2] = corner(t.c);
  }
  shape.triangles = std::move(triangles);
  return shape;
}

const Shape& shapeOf(PrimitiveShape shape) {
  static const Shape shapes[] = {indexed(cube()), indexed(sphere()), indexed(capsule()), indexed(cylinder()), indexed(plane()),
                                 indexed(unitQuad())};
  const auto index = static_cast<size_t>(shape);
  return shapes[index < std::size(shapes) ? index : 0];
}

}  // namespace

const std::vector<MeshTriangle>& primitiveMesh(PrimitiveShape shape) { return shapeOf(shape).triangles; }
const std::vector<Vec3>& primitiveCorners(PrimitiveShape shape) { return shapeOf(shape).corners; }

}  // namespace frontend
