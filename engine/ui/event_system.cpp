#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/rect_transform.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace engine {

using Kind = Component::PointerKind;

namespace {

const char* callName(Kind k) {
  switch (k) {
    case Kind::Down: return "onPointerDown";
    case Kind::Up: return "onPointerUp";
    case Kind::Drag: return "onPointerDrag";
    case Kind::Click: return "onPointerClick";
  }
  return "pointer";
}

bool wants(const Component& c, Kind k) { return c.isAlive() && c.isActiveAndEnabled() && c.wantsPointer(k); }

// The first object at or above o with a component that wants the notification.
SceneObject* handlerFor(SceneObject* o, Kind k) {
  for (; o; o = o->parent())
    for (size_t i = 0; i < o->componentCount(); ++i)
      if (wants(o->componentAt(i), k)) return o;
  return nullptr;
}

bool takesHits(const Graphic& g, Vec2 p) {
  if (!g.raycastTarget() || !g.isActiveAndEnabled()) return false;
  const RectTransform* rt = g.rectTransform();
  if (!rt || !CanvasGroup::allowsRaycasts(g.object())) return false;
  const std::optional<ScreenQuad> q = screenCorners(*rt);
  return q && quadContains(*q, p);
}

}  // namespace

void EventSystem::addCanvas(Canvas& canvas) {
  Ref<Canvas> r(canvas);
  if (std::find(canvases_.begin(), canvases_.end(), r) == canvases_.end()) canvases_.push_back(std::move(r));
}

void EventSystem::removeCanvas(Canvas& canvas) {
  const Ref<Canvas> r(canvas);
  std::erase(canvases_, r);
}

std::vector<Canvas*> EventSystem::canvasesInDrawOrder() const {
  std::vector<Canvas*> out;
  collectCanvases(out);
  return out;
}

void EventSystem::collectCanvases(std::vector<Canvas*>& out, bool worldSpace) const {
  // World-space canvases first, then overlays, each group by sorting order; ties keep the
  // order of canvases_. The groups are taken in two passes, and a group is sorted only when
  // its orders are not already rising, on the place in canvases_ as the tie-break: stable
  // without the buffer a stable sort would allocate every time.
  sorting_.clear();
  out.clear();
  for (const bool overlay : {false, true}) {
    if (!overlay && !worldSpace) continue;
    const size_t from = sorting_.size();
    for (const Ref<Canvas>& r : canvases_)
      if (Canvas* c = r.get(); c && (c->renderMode == RenderMode::ScreenSpaceOverlay) == overlay && c->isActiveAndEnabled() && c->isRootCanvas())
        sorting_.emplace_back(c, sorting_.size());
    const auto group = sorting_.begin() + static_cast<std::ptrdiff_t>(from);
    const auto byOrder = [](const auto& x, const auto& y) {
      if (x.first->sortingOrder != y.first->sortingOrder) return x.first->sortingOrder < y.first->sortingOrder;
      return x.second < y.second;
    };
    if (!std::is_sorted(group, sorting_.end(), byOrder)) std::sort(group, sorting_.end(), byOrder);
  }
  for (const auto& entry : sorting_) out.push_back(entry.first);
}

size_t EventSystem::reservedBytes() const {
  return sorting_.capacity() * sizeof(sorting_[0]) + layoutOrder_.capacity() * sizeof(layoutOrder_[0]);
}

void EventSystem::layoutCanvases() {
  std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
  // Only overlays are laid out (Canvas::layout leaves a world-space canvas as it is), so the
  // world-space ones, a battle's thousands of health labels, are not even put in order.
  collectCanvases(layoutOrder_, false);
  for (Canvas* c : layoutOrder_) c->layout();
}

std::vector<Graphic*> EventSystem::raycastAll(Vec2 screen) const {
  std::vector<Graphic*> out;
  const std::vector<Canvas*> canvases = canvasesInDrawOrder();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    const std::vector<Graphic*> graphics = (*it)->graphicsInDrawOrder();
    for (auto g = graphics.rbegin(); g != graphics.rend(); ++g)
      if (takesHits(**g, screen)) out.push_back(*g);
  }
  return out;
}

Graphic* EventSystem::raycast(Vec2 screen) const {
  const std::vector<Graphic*> all = raycastAll(screen);
  return all.empty() ? nullptr : all.front();
}

bool EventSystem::isPointerOverUI(Vec2 screen) const { return raycast(screen) != nullptr; }

bool EventSystem::isPointerOverUI() const {
  const Input* in = app_.find<Input>();
  return in && isPointerOverUI(in->pointerPosition());
}

SceneObject* EventSystem::pressedObject(int pointerId) const {
  for (const Pointer& p : pointers_)
    if (p.id == pointerId) return p.press.get();
  return nullptr;
}

EventSystem::Pointer* EventSystem::pointer(int id) {
  for (Pointer& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

void EventSystem::send(SceneObject* target, Kind kind, const PointerEvent& e) {
  if (!target) return;
  // Collected first: a handler may add, remove or destroy components and objects.
  std::vector<Ref<Component>> handlers;
  for (size_t i = 0; i < target->componentCount(); ++i)
    if (wants(target->componentAt(i), kind)) handlers.emplace_back(&target->componentAt(i));
  for (const Ref<Component>& r : handlers) {
    Component* c = r.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    try {
      switch (kind) {
        case Kind::Down: c->onPointerDown(e); break;
        case Kind::Up: c->onPointerUp(e); break;
        case Kind::Drag: c->onPointerDrag(e); break;
        case Kind::Click: c->onPointerClick(e); break;
      }
    } catch (const std::exception& ex) {
      app_.reportException(c, callName(kind), ex);
    }
  }
}

void EventSystem::press(int id, Vec2 position) {
  if (Pointer* stale = pointer(id)) release(stale->id, position, false);
  Pointer p;
  p.id = id;
  p.pressPosition = p.lastPosition = position;
  Graphic* hit = raycast(position);
  SceneObject* element = hit ? &hit->object() : nullptr;
  SceneObject* down = handlerFor(element, Kind::Down);
  SceneObject* click = handlerFor(element, Kind::Click);
  SceneObject* drag = handlerFor(element, Kind::Drag);
  // With nothing that wants the press itself, the click handler counts as the pressed object.
  p.press = Ref<SceneObject>(down ? down : click);
  p.click = Ref<SceneObject>(click);
  p.drag = Ref<SceneObject>(drag);
  pointers_.push_back(p);
  send(down, Kind::Down, PointerEvent{id, position, Vec2(0.f), position});
}

void EventSystem::move(int id, Vec2 position) {
  Pointer* p = pointer(id);
  if (!p) return;
  const Vec2 delta = position - p->lastPosition;
  p->lastPosition = position;
  if (!p->drag) return;
  if (!p->dragging && glm::length(position - p->pressPosition) >= dragThreshold) {
    p->dragging = true;
    if (p->press.get() != p->drag.get()) {
      // The drag takes the pointer over: the press ends without a click.
      SceneObject* pressed = p->press.get();
      const Vec2 at = p->pressPosition;
      p->press.reset();
      p->eligibleForClick = false;
      send(pressed, Kind::Up, PointerEvent{id, position, delta, at});
      p = pointer(id);
      if (!p) return;
    }
  }
  if (p->dragging) send(p->drag.get(), Kind::Drag, PointerEvent{id, position, delta, p->pressPosition});
}

void EventSystem::release(int id, Vec2 position, bool canClick) {
  auto it = std::find_if(pointers_.begin(), pointers_.end(), [id](const Pointer& p) { return p.id == id; });
  if (it == pointers_.end()) return;
  const Pointer p = *it;
  pointers_.erase(it);
  const PointerEvent e{id, position, position - p.lastPosition, p.pressPosition};
  send(p.press.get(), Kind::Up, e);
  if (!canClick || !p.eligibleForClick || !p.click) return;
  Graphic* hit = raycast(position);
  SceneObject* now = handlerFor(hit ? &hit->object() : nullptr, Kind::Click);
  if (now && now == p.click.get()) send(now, Kind::Click, e);
}

void EventSystem::onPointerEvents(Application&) {
  layoutCanvases();
  const Input* in = app_.find<Input>();
  if (!in) return;
  const MouseState& m = in->mouse();
  if (m.present) {
    if (m.pressedThisFrame)
      press(kMousePointerId, m.position);
    else if (m.down && m.delta != Vec2(0.f))
      move(kMousePointerId, m.position);
    if (m.releasedThisFrame) release(kMousePointerId, m.position, true);
  }
  // Copied: a handler may inject input, which changes only what the next frame sees, but the
  // copy keeps this walk independent of Input's storage.
  touchesThisFrame_.assign(in->touches().begin(), in->touches().end());
  for (const Touch& t : touchesThisFrame_) {
    switch (t.phase) {
      case TouchPhase::Began: press(t.id, t.position); break;
      case TouchPhase::Moved: move(t.id, t.position); break;
      case TouchPhase::Stationary: break;
      case TouchPhase::Ended: release(t.id, t.position, true); break;
      case TouchPhase::Canceled: release(t.id, t.position, false); break;
    }
  }
}

void EventSystem::onFrameEnd(Application&) { layoutCanvases(); }

EventSystem& installUi(Application& app) {
  installInput(app);
  if (EventSystem* es = app.find<EventSystem>()) return *es;
  EventSystem& es = app.emplace<EventSystem>(app);
  // Canvases enabled before the event system existed join it now.
  for (Canvas* c : app.findObjectsOfType<Canvas>())
    if (c->isActiveAndEnabled()) es.addCanvas(*c);
  return es;
}

}  // namespace engine
