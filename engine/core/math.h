#pragma once
// Vector, quaternion and colour types of the engine: 32-bit floats throughout.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;  // glm stores (w, x, y, z); construct with Quat(w, x, y, z)
using Mat4 = glm::mat4;

// A colour as four floats in 0..1.
struct Color {
  float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
};

inline Color lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

inline constexpr float kDegToRad = 0.017453292519943295f;
inline constexpr float kRadToDeg = 57.29577951308232f;

// Euler angles in degrees, applied z first, then x, then y (the usual order of
// game editors: roll, pitch, yaw around a y-up world).
Quat quatFromEuler(const Vec3& degrees);

// The Euler angles of a rotation, each in [0, 360).
Vec3 eulerFromQuat(const Quat& q);

// An angle wrapped into [0, 360).
float wrapDegrees(float degrees);

// The signed difference b - a wrapped into (-180, 180]: the shortest way from a to b.
float deltaAngle(float a, float b);

// The identity rotation.
inline Quat identityQuat() { return Quat(1.f, 0.f, 0.f, 0.f); }

}  // namespace engine
