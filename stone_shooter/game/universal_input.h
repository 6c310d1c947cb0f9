#pragma once
// UniversalInput: the touch surface of the play area (a user-interface element whose image is
// its hit area). It keeps the latest touch position as a horizontal world coordinate and
// whether a finger is down, both process-wide (a scene reload keeps them until the next
// press), and raises PointerDown and PointerUp after updating them.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Camera;
}

namespace Quarrix {

class UniversalInput : public engine::Component {
 public:
  static float GetTouchPointX() { return _touchPositionX; }
  static bool IsPressed() { return _isPressed; }

  // Caches the main camera.
  void onCreate() override;

  bool wantsPointer(PointerKind kind) const override;
  void onPointerDown(const engine::PointerEvent& e) override;
  void onPointerUp(const engine::PointerEvent& e) override;
  void onPointerDrag(const engine::PointerEvent& e) override;

 private:
  // The primary pointer's screen position, through the cached camera, to a world x. Without
  // a camera the position is left as it was (and the error log says so once).
  void UpdatePositionX();

  engine::Ref<engine::Camera> _camera;
  bool reportedNoCamera_ = false;
  static inline float _touchPositionX = 0.f;
  static inline bool _isPressed = false;
};

}  // namespace Quarrix
