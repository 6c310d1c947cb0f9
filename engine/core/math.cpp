#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Quat quatFromEuler(const Vec3& degrees) {
  const Vec3 r = degrees * kDegToRad;
  const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
  const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

float wrapDegrees(float degrees) {
  if (!std::isfinite(degrees)) return 0.f;
  float w = std::fmod(degrees, 360.f);
  if (w < 0.f) w += 360.f;
  if (w >= 360.f) w -= 360.f;
  return w + 0.f;  // never -0
}

float deltaAngle(float a, float b) {
  float d = wrapDegrees(b - a);
  if (d > 180.f) d -= 360.f;
  return d;
}

Vec3 eulerFromQuat(const Quat& qIn) {
  // R = Ry * Rx * Rz; m(row, col) below, glm matrices are column-major.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  auto at = [&](int row, int col) { return m[col][row]; };
  const float sx = std::clamp(-at(1, 2), -1.f, 1.f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {
    // Looking straight up or down: y and z turn about the same axis; keep it all in y.
    z = 0.f;
    y = std::atan2(-at(2, 0), at(0, 0));
  }
  return {wrapDegrees(x * kRadToDeg), wrapDegrees(y * kRadToDeg), wrapDegrees(z * kRadToDeg)};
}

}  // namespace engine
