#pragma once
// Camera: how a scene is seen on the screen. Orthographic (orthographicSize is half the
// visible height in world units) or perspective (fieldOfView is the vertical angle in
// degrees). It looks along its transform's forward (+z), with +x right and +y up on the
// screen; the transform's scale is ignored. The view fills the whole Screen, whose size sets
// the aspect, so a camera needs the Screen service (installInput).
//
// Viewport coordinates run from (0, 0) at the bottom-left to (1, 1) at the top-right; their z
// is the distance in front of the camera along its forward axis. Screen coordinates are
// pixels with the same origin.
//
// The main camera is the first enabled Camera on an active object tagged "MainCamera".

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/ray.h"

namespace engine {

class Screen;

class Camera : public Component {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  bool orthographic() const { return orthographic_; }
  void setOrthographic(bool o) { orthographic_ = o; }
  float orthographicSize() const { return orthographicSize_; }
  // Kept as given; a size of zero is taken as a tiny one so conversions stay finite.
  void setOrthographicSize(float size) { orthographicSize_ = size; }
  float fieldOfView() const { return fieldOfView_; }
  // Clamped to 0.00001..179 degrees.
  void setFieldOfView(float degrees);
  float nearClipPlane() const { return near_; }
  // Clamped to at least 0.001 (a perspective view has no zero-distance plane).
  void setNearClipPlane(float d);
  float farClipPlane() const { return far_; }
  void setFarClipPlane(float d) { far_ = d; }
  Color backgroundColor() const { return background_; }
  void setBackgroundColor(Color c) { background_ = c; }
  // Cameras are drawn in increasing depth; the later one draws over the earlier.
  float depth() const { return depth_; }
  void setDepth(float d) { depth_ = d; }

  // The screen the camera fills.
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  // Conversions between world, viewport and screen points (see the top of this file).
  Vec3 worldToViewportPoint(const Vec3& world) const;
  Vec3 worldToScreenPoint(const Vec3& world) const;
  Vec3 viewportToWorldPoint(const Vec3& viewport) const;
  Vec3 screenToWorldPoint(const Vec3& screen) const;
  Vec3 screenToViewportPoint(const Vec3& screen) const;
  Vec3 viewportToScreenPoint(const Vec3& viewport) const;
  // The ray from the near plane through a screen point: along forward for an orthographic
  // camera, away from the camera's position for a perspective one.
  Ray screenPointToRay(const Vec2& screen) const;
  Ray viewportPointToRay(const Vec2& viewport) const;

  // For the front end, in the usual graphics conventions: the view matrix maps world points
  // to a right-handed eye space looking down -z; the projection maps eye space to clip space
  // with normalised depth in -1..1.
  Mat4 viewMatrix() const;
  Mat4 projectionMatrix() const;

  // The main camera of the application's scenes, or nullptr.
  static Camera* main(const Application& app);
  // Every enabled camera on an active object, in drawing order (increasing depth).
  static std::vector<Camera*> allInDrawOrder(const Application& app);

 private:
  const Screen& screen() const;
  float safeOrthoSize() const;
  // World point to camera space (+z forward) and back.
  Vec3 toCamera(const Vec3& world) const;
  Vec3 fromCamera(const Vec3& local) const;

  bool orthographic_ = false;
  float orthographicSize_ = 5.f;
  float fieldOfView_ = 60.f;
  float near_ = 0.3f;
  float far_ = 1000.f;
  Color background_{0.19f, 0.3f, 0.47f, 1.f};
  float depth_ = 0.f;
};

}  // namespace engine
