/*
 * Turns pointer events on the element into shared static state that other code can poll, plus two
 * events for press and release. Dragging raises no event, so followers must read GetTouchPointX
 * themselves.
 */
#include "stone_shooter/game/universal_input.h"

#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "framework/events/events.h"

namespace Quarrix {

using Orlix::Events;

// The camera is looked up once; a main camera that appears later is not picked up by this
// component.
void UniversalInput::onCreate() { _camera = engine::Ref<engine::Camera>(engine::Camera::main(app())); }

bool UniversalInput::wantsPointer(PointerKind kind) const {
  return kind == PointerKind::Down || kind == PointerKind::Up || kind == PointerKind::Drag;
}

void UniversalInput::onPointerDown(const engine::PointerEvent&) {
  _isPressed = true;
  UpdatePositionX();
  Events::PointerDown.Call();
}

void UniversalInput::onPointerUp(const engine::PointerEvent&) {
  // Cleared before the event, so PointerUp handlers already see IsPressed as false.
  _isPressed = false;
  UpdatePositionX();
  Events::PointerUp.Call();
}

void UniversalInput::onPointerDrag(const engine::PointerEvent&) { UpdatePositionX(); }

void UniversalInput::UpdatePositionX() {
  engine::Camera* camera = _camera.get();
  if (!camera) {
    if (!reportedNoCamera_) app().log().error("UniversalInput on '" + object().path() + "': no main camera to place the touch");
    reportedNoCamera_ = true;
    return;
  }
  const engine::Vec2 screen = app().get<engine::Input>().pointerPosition();
  _touchPositionX = camera->screenToWorldPoint({screen.x, screen.y, 0.f}).x;
}

}  // namespace Quarrix
