/*
 * Converts between user-interface rectangles and screen pixels in both directions. screenCorners
 * and screenToLocalPoint both start from placeOf, which finds the root canvas and its camera; a
 * null camera then selects the direct path, where world units are already pixels. quadContains
 * tests a point against four corners, whichever way round they run.
 */
#include "engine/ui/rect_geometry.h"

#include <cmath>

#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {
// Root canvas and camera of a rectangle: the camera is null for screen-space canvases.
bool placeOf(const RectTransform& rect, const Canvas*& root, Camera*& camera) {
  const Canvas* c = rect.object().getComponentInParent<Canvas>();
  if (!c) return false;
  root = c->rootCanvas();
  camera = root->eventCamera();
  return root->renderMode == RenderMode::ScreenSpaceOverlay || camera != nullptr;
}

float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
}  // namespace

std::optional<ScreenQuad> screenCorners(const RectTransform& rect) {
  const Canvas* root = nullptr;
  Camera* camera = nullptr;
  if (!placeOf(rect, root, camera)) return std::nullopt;
  const Rect r = rect.rect();
  const Vec2 lo = r.min, hi = r.max();
  const Vec3 local[4] = {{lo.x, lo.y, 0.f}, {lo.x, hi.y, 0.f}, {hi.x, hi.y, 0.f}, {hi.x, lo.y, 0.f}};
  ScreenQuad q;
  for (int i = 0; i < 4; ++i) {
    const Vec3 w = rect.transformPoint(local[i]);
    if (!camera) {
      q[static_cast<size_t>(i)] = {w.x, w.y};
      continue;
    }
    const Vec3 s = camera->worldToScreenPoint(w);
    // One corner that is not in front of the camera drops the whole quad, as its projection would
    // not be a usable position.
    if (s.z <= 0.f) return std::nullopt;
    q[static_cast<size_t>(i)] = {s.x, s.y};
  }
  return q;
}

bool quadContains(const ScreenQuad& q, Vec2 p) {
  float area = 0.f;
  // The sum is twice the signed area: the clockwise square (0,0), (0,10), (10,10), (10,0) gives
  // -200.
  for (size_t i = 0; i < 4; ++i) area += cross(q[i], q[(i + 1) % 4]);
  if (std::abs(area) < 1e-9f) return false;
  // Taking the winding into account lets a mirrored rectangle pass the same edge tests.
  const float sign = area > 0.f ? 1.f : -1.f;
  for (size_t i = 0; i < 4; ++i)
    if (sign * cross(q[(i + 1) % 4] - q[i], p - q[i]) < 0.f) return false;
  return true;
}

std::optional<Vec2> screenToLocalPoint(const RectTransform& rect, Vec2 screen) {
  const Canvas* root = nullptr;
  Camera* camera = nullptr;
  if (!placeOf(rect, root, camera)) return std::nullopt;
  Vec3 origin, dir;
  if (camera) {
    const Ray ray = camera->screenPointToRay(screen);
    origin = ray.origin;
    dir = ray.direction;
  } else {
    origin = {screen.x, screen.y, 0.f};
    dir = {0.f, 0.f, 1.f};
  }
  const Vec3 planePoint = rect.position();
  const Vec3 normal = rect.forward();
  const float facing = glm::dot(dir, normal);
  if (std::abs(facing) < 1e-6f) return std::nullopt;
  const float t = glm::dot(planePoint - origin, normal) / facing;
  // A camera ray only runs forwards; an overlay's line runs both ways, so a rectangle at negative
  // z is still found.
  if (camera && t < 0.f) return std::nullopt;
  const Vec3 local = rect.inverseTransformPoint(origin + dir * t);
  return Vec2(local.x, local.y);
}

}  // namespace engine
