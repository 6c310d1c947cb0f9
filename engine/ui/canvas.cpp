/*
 * Fits overlay root canvases to the screen and gathers the graphics a canvas draws. The event
 * system calls layout() again and again, so the root test it starts with is cached and transform
 * values are compared before they are written. Size, scale and position all derive from one screen
 * size and scaleFactor(), which keeps world units equal to pixels. Enabling registers the canvas
 * with the event system, if there is one, and disabling takes it out.
 */
#include "engine/ui/canvas.h"

#include <atomic>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/rect_transform.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace engine {

namespace {
// A NaN difference compares false, so such a value counts as changed and is written again.
bool near(const Vec3& a, const Vec3& b) { return glm::all(glm::lessThan(glm::abs(a - b), Vec3(1e-4f))); }
bool near(const Vec2& a, const Vec2& b) { return glm::all(glm::lessThan(glm::abs(a - b), Vec2(1e-4f))); }

// Counts canvases made and destroyed: whether a canvas has another above it can change only
// with this count or with the objects above it.
std::atomic<uint64_t> canvasGeneration{1};

}  // namespace

Canvas::Canvas() { canvasGeneration.fetch_add(1, std::memory_order_relaxed); }
Canvas::~Canvas() { canvasGeneration.fetch_add(1, std::memory_order_relaxed); }

bool Canvas::isRootCanvas() const {
  const uint64_t generation = canvasGeneration.load(std::memory_order_relaxed);
  // The kept answer holds only while no canvas has been made or destroyed and the parent chain is
  // still the same pointers in the same order.
  if (rootKnown_ && generation == rootGeneration_) {
    size_t i = 0;
    const SceneObject* o = object().parent();
    for (; o && i < rootDepth_ && rootAncestors_[i] == o; o = o->parent()) ++i;
    // Both must run out together: a chain that grew or shrank at the top is walked afresh.
    if (!o && i == rootDepth_) return isRoot_;
  }
  rootDepth_ = 0;
  rootKnown_ = true;
  isRoot_ = true;
  for (const SceneObject* o = object().parent(); o; o = o->parent()) {
    // A ninth ancestor does not fit: this walk still finds the right answer, but the next call has
    // to walk again.
    if (rootDepth_ < kKeptAncestors) rootAncestors_[rootDepth_++] = o;
    else rootKnown_ = false;
    if (o->getComponent<Canvas>()) isRoot_ = false;
  }
  rootGeneration_ = generation;
  return isRoot_;
}

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  // There is no early exit: a canvas found higher up replaces the one before, which leaves the
  // topmost.
  for (const SceneObject* o = object().parent(); o; o = o->parent())
    if (Canvas* c = o->getComponent<Canvas>()) root = c;
  return root;
}

RectTransform* Canvas::rectTransform() const { return object().rectTransform(); }

float Canvas::scaleFactor() const {
  if (renderMode != RenderMode::ScreenSpaceOverlay || !isRootCanvas()) return 1.f;
  const CanvasScaler* scaler = getComponent<CanvasScaler>();
  if (!scaler || !scaler->enabled()) return 1.f;
  const Screen& s = app().get<Screen>();
  return scaler->computeScaleFactor({static_cast<float>(s.width()), static_cast<float>(s.height())});
}

Camera* Canvas::eventCamera() const {
  const Canvas* root = rootCanvas();
  if (root->renderMode != RenderMode::WorldSpace) return nullptr;
  if (Camera* c = root->worldCamera.get()) return c;
  return Camera::main(app());
}

void Canvas::layout() {
  if (renderMode != RenderMode::ScreenSpaceOverlay || !isRootCanvas()) return;
  RectTransform* rt = rectTransform();
  if (!rt) {
    if (!reportedPlainTransform_) app().log().error("Canvas on \"" + object().path() + "\" needs a rectangle transform; it is not laid out");
    reportedPlainTransform_ = true;
    return;
  }
  const Screen& screen = app().get<Screen>();
  const Vec2 pixels(static_cast<float>(screen.width()), static_cast<float>(screen.height()));
  const float s = scaleFactor();
  // A 1080 x 1920 screen at scale 2 gives a rectangle of 540 x 960 units.
  const Vec2 size = pixels / s;

  if (rt->anchorMin() != Vec2(0.5f) || rt->anchorMax() != Vec2(0.5f)) rt->setAnchors(Vec2(0.5f), Vec2(0.5f));
  if (rt->pivot() != Vec2(0.5f)) rt->setPivot(Vec2(0.5f));
  if (!near(rt->sizeDelta(), size)) rt->setSizeDelta(size);
  if (rt->rotation() != identityQuat()) rt->setRotation(identityQuat());
  // World units are pixels: the parents' scale is divided out (an axis they collapse keeps s).
  const Transform* parent = rt->parent();
  const Vec3 parentScale = parent ? parent->lossyScale() : Vec3(1.f);
  Vec3 local(s, s, 1.f);
  // With s 2 under a parent scaled by 4, local becomes 0.5, and 4 * 0.5 brings the world scale
  // back to 2.
  for (int i = 0; i < 3; ++i)
    if (std::abs(parentScale[i]) > 1e-20f) local[i] /= parentScale[i];
  if (!near(rt->localScale(), local)) rt->setLocalScale(local);
  const Vec3 centre(pixels * 0.5f, 0.f);
  if (!near(rt->position(), centre)) rt->setPosition(centre);
}

std::vector<Graphic*> Canvas::graphicsInDrawOrder() const {
  std::vector<Graphic*> out;
  graphicsInDrawOrder(out);
  return out;
}

void Canvas::graphicsInDrawOrder(std::vector<Graphic*>& out) const {
  out.clear();
  auto walk = [&](auto& self, const SceneObject& o) -> void {
    if (!o.activeInHierarchy()) return;
    const size_t count = o.componentCount();
    // The canvas the walk starts from is exempt from this test, so its own enabled state is left
    // to the caller.
    if (&o != &object())
      for (size_t i = 0; i < count; ++i)
        if (const auto* nested = dynamic_cast<const Canvas*>(&o.componentAt(i)); nested && !nested->enabled()) return;
    for (size_t i = 0; i < count; ++i)
      if (auto* g = dynamic_cast<Graphic*>(&o.componentAt(i)); g && g->isAlive() && g->enabled()) out.push_back(g);
    for (size_t i = 0; i < o.childCount(); ++i) self(self, o.child(i));
  };
  walk(walk, object());
}

void Canvas::onCreate() { layout(); }

void Canvas::onEnable() {
  // With no event system yet, nothing is registered here; installUi adds the canvases already
  // enabled.
  if (EventSystem* es = app().find<EventSystem>()) es->addCanvas(*this);
  layout();
}

void Canvas::onDisable() {
  if (EventSystem* es = app().find<EventSystem>()) es->removeCanvas(*this);
}

}  // namespace engine
