/*
 * Converts points between world, viewport and screen space, builds the view and projection
 * matrices, and finds the cameras to use. A world point goes through camera space to the viewport
 * and from there to pixels; the way back undoes the same steps in reverse. The screen size is
 * asked for on each call and not cached here, so the Screen service must be present before any
 * conversion.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/application.h"
#include "engine/input/screen.h"

namespace engine {

namespace {
// The smallest magnitude allowed as a divisor: 0 becomes 1e-6 and -1e-9 becomes -1e-6.
constexpr float kTiny = 1e-6f;
// Keeps a divisor away from zero while keeping its sign.
float awayFromZero(float v) { return std::abs(v) < kTiny ? (v < 0.f ? -kTiny : kTiny) : v; }
}  // namespace

// NaN and infinity become 60 first, since clamp would let NaN through. The upper limit stays below
// 180, where the tangent of the half angle has no finite value.
void Camera::setFieldOfView(float degrees) { fieldOfView_ = std::clamp(std::isfinite(degrees) ? degrees : 60.f, 0.00001f, 179.f); }

// The finite test comes first because std::max returns its first argument when that is NaN.
void Camera::setNearClipPlane(float d) { near_ = std::max(std::isfinite(d) ? d : 0.3f, 0.001f); }

const Screen& Camera::screen() const { return app().get<Screen>(); }
int Camera::pixelWidth() const { return screen().width(); }
int Camera::pixelHeight() const { return screen().height(); }
float Camera::aspect() const { return screen().aspect(); }
float Camera::safeOrthoSize() const { return awayFromZero(orthographicSize_); }

Vec3 Camera::toCamera(const Vec3& world) const {
  const Transform& t = transform();
  // Undoes the position, then the rotation. Scale is left out, so z stays a distance in world
  // units.
  return glm::inverse(t.rotation()) * (world - t.position());
}

Vec3 Camera::fromCamera(const Vec3& local) const {
  const Transform& t = transform();
  return t.position() + t.rotation() * local;
}

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
  const Vec3 c = toCamera(world);
  const float a = aspect();
  if (orthographic_) {
    // h is half the visible height. With h = 5 and aspect 2 the view is 20 wide, so a camera-space
    // x of 5 gives 5 / 20 + 0.5 = 0.75.
    const float h = safeOrthoSize();
    return {c.x / (2.f * h * a) + 0.5f, c.y / (2.f * h) + 0.5f, c.z};
  }
  // A point in the camera's own plane has no projection; it is taken a hair in front.
  const float t = std::tan(fieldOfView_ * 0.5f * kDegToRad);
  // Only the divisor is adjusted; the returned z is the real one. Behind the camera z is negative
  // and x and y come out mirrored, so callers must look at the sign of z.
  const float z = awayFromZero(c.z);
  return {c.x / (2.f * t * a * z) + 0.5f, c.y / (2.f * t * z) + 0.5f, c.z};
}

Vec3 Camera::viewportToWorldPoint(const Vec3& v) const {
  const float a = aspect();
  Vec3 c;
  if (orthographic_) {
    const float h = safeOrthoSize();
    // With h = 5 and aspect 2, a viewport x of 0.75 gives 0.5 * 5 * 2 = 5.
    c = {(2.f * v.x - 1.f) * h * a, (2.f * v.y - 1.f) * h, v.z};
  } else {
    const float t = std::tan(fieldOfView_ * 0.5f * kDegToRad);
    // The visible half height grows with distance as t * v.z. At v.z = 0 each viewport point falls
    // on the camera's own position.
    c = {(2.f * v.x - 1.f) * t * a * v.z, (2.f * v.y - 1.f) * t * v.z, v.z};
  }
  return fromCamera(c);
}

Vec3 Camera::screenToViewportPoint(const Vec3& s) const {
  return {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z};
}

Vec3 Camera::viewportToScreenPoint(const Vec3& v) const {
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const { return viewportToScreenPoint(worldToViewportPoint(world)); }

Vec3 Camera::screenToWorldPoint(const Vec3& screenPoint) const { return viewportToWorldPoint(screenToViewportPoint(screenPoint)); }

Ray Camera::viewportPointToRay(const Vec2& v) const {
  // The near distance as z puts the start on the near plane; a z of 0 would leave a perspective
  // ray no direction to normalise.
  const Vec3 origin = viewportToWorldPoint({v.x, v.y, near_});
  if (orthographic_) return {origin, transform().forward()};
  return {origin, glm::normalize(origin - transform().position())};
}

Ray Camera::screenPointToRay(const Vec2& s) const {
  const Vec3 v = screenToViewportPoint({s.x, s.y, 0.f});
  return viewportPointToRay({v.x, v.y});
}

Mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  // Uses position and rotation only, as toCamera does, so the matrices and the point conversions
  // agree on a scaled object.
  const Mat4 cameraToWorld = glm::translate(Mat4(1.f), t.position()) * glm::mat4_cast(t.rotation());
  // Our cameras look along +z; eye space looks along -z.
  return glm::scale(Mat4(1.f), Vec3(1.f, 1.f, -1.f)) * glm::inverse(cameraToWorld);
}

Mat4 Camera::projectionMatrix() const {
  const float a = aspect();
  // far_ is stored unchecked, so the depth range is kept from being empty or reversed here: near
  // 0.3 with far 0.1 uses 0.301.
  const float farPlane = std::max(far_, near_ + 0.001f);
  if (orthographic_) {
    const float h = safeOrthoSize();
    return glm::ortho(-h * a, h * a, -h, h, near_, farPlane);
  }
  return glm::perspective(fieldOfView_ * kDegToRad, a, near_, farPlane);
}

namespace {
// Returns the first enabled camera in component order, or nullptr when the object is inactive or
// has none.
Camera* enabledCameraOf(const SceneObject& o) {
  if (!o.activeInHierarchy()) return nullptr;
  for (size_t i = 0, n = o.componentCount(); i < n; ++i)
    if (auto* c = dynamic_cast<Camera*>(&o.componentAt(i)); c && c->enabled()) return c;  // found even before it is created
  return nullptr;
}
}  // namespace

Camera* Camera::main(const Application& app) {
  // The first tagged object nearly always holds it; the list is copied only when it does not.
  SceneObject* first = app.findWithTag(kMainCameraTag);
  if (!first) return nullptr;
  if (Camera* c = enabledCameraOf(*first)) return c;
  for (SceneObject* o : app.findAllWithTag(kMainCameraTag))
    if (Camera* c = enabledCameraOf(*o)) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allInDrawOrder(const Application& app) {
  std::vector<Camera*> out;
  for (Camera* c : app.findObjectsOfType<Camera>())
    if (c->enabled() && c->object().activeInHierarchy()) out.push_back(c);
  // The sort is stable, so cameras of equal depth keep the order in which they were found.
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
  return out;
}

}  // namespace engine
