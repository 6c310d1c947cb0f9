#pragma once
// EventSystem: delivers the pointer to the user interface. At the frame's pointer-events
// stage it lays the canvases out and turns each pointer of Input (the mouse, every touch)
// into notifications:
//
//   press    the top-most graphic under the pointer that takes hits is found (raycast);
//            onPointerDown goes to the first object at or above it with a component that
//            wants Down. The objects that want Click and Drag are remembered the same way.
//   move     once the pointer has moved dragThreshold pixels from the press, onPointerDrag
//            goes to the remembered drag object on every frame it moves. When that is not
//            the pressed object, the press is released (onPointerUp) and no click follows.
//   release  onPointerUp goes to the pressed object; onPointerClick goes to the remembered
//            click object if the graphic now under the pointer leads to the same one (a click
//            is a release over what was pressed). A cancelled touch clicks nothing.
//
// On the chosen object every active, enabled component that wants the notification gets it,
// in component order; an exception from one is reported to the error log and the others
// still run. Handlers may change anything: objects are held by Ref and checked again before
// each call.
//
// Top-most: overlay canvases are over world-space ones; among root canvases of one mode the
// higher sortingOrder (then the later enabled) wins; inside a canvas the later in
// drawing order (children after parents, later siblings after earlier) wins. A graphic takes
// hits when it is active and enabled with raycastTarget on, inside an enabled canvas, not
// under a canvas group whose blocksRaycasts is off, and its rectangle on screen holds the point.

#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/system.h"
#include "engine/input/touch.h"
#include "engine/ui/rect_geometry.h"

namespace engine {

class Application;
class Canvas;
class Graphic;
class SceneObject;

class EventSystem : public System {
 public:
  explicit EventSystem(Application& app) : app_(app) {}

  // How far, in pixels, a pressed pointer moves before it drags.
  float dragThreshold = 10.f;

  // The graphics that take hits under a screen point, top-most first.
  std::vector<Graphic*> raycastAll(Vec2 screen) const;
  // The top-most one, or nullptr.
  Graphic* raycast(Vec2 screen) const;
  // Whether the primary pointer (or a given point) is over a graphic that takes hits.
  bool isPointerOverUI() const;
  bool isPointerOverUI(Vec2 screen) const;
  // The object that received the press of a pointer still down (kMousePointerId or a touch
  // id), or nullptr.
  SceneObject* pressedObject(int pointerId) const;

  // Enabled root canvases in drawing order: world-space ones first, then overlays, each by
  // sortingOrder, then the order they were enabled in (hierarchy order for a loaded scene).
  // The front end draws them in this order.
  std::vector<Canvas*> canvasesInDrawOrder() const;
  // The same into `out` (cleared first), so a caller that keeps its list allocates nothing;
  // without worldSpace, the overlays alone.
  void collectCanvases(std::vector<Canvas*>& out, bool worldSpace = true) const;
  void layoutCanvases();
  // The memory the lists it keeps for collecting canvases hold: it changes only when one of
  // them grows (more canvases at once than ever before), the one time collecting allocates.
  size_t reservedBytes() const;

  // Called by canvases while they are enabled.
  void addCanvas(Canvas& canvas);
  void removeCanvas(Canvas& canvas);

  void onPointerEvents(Application&) override;
  void onFrameEnd(Application&) override;

 private:
  struct Pointer {
    int id = 0;
    Ref<SceneObject> press, click, drag;
    Vec2 pressPosition{0.f};
    Vec2 lastPosition{0.f};
    bool dragging = false;
    bool eligibleForClick = true;
  };

  Pointer* pointer(int id);
  void press(int id, Vec2 position);
  void move(int id, Vec2 position);
  void release(int id, Vec2 position, bool canClick);
  void send(SceneObject* target, Component::PointerKind kind, const PointerEvent& e);

  Application& app_;

  std::vector<Ref<Canvas>> canvases_;
  std::vector<Pointer> pointers_;
  // Reused every frame, so laying out and walking touches allocate nothing in steady play.
  std::vector<Canvas*> layoutOrder_;
  std::vector<Touch> touchesThisFrame_;
  // The canvases being put in order, each with its place in canvases_ (see collectCanvases).
  mutable std::vector<std::pair<Canvas*, size_t>> sorting_;
};

// Adds Screen, Input and the EventSystem when missing; returns the EventSystem.
EventSystem& installUi(Application& app);

}  // namespace engine
