/*
 * Turns a number or a pointer position into a clamped value and shows it by moving anchors. Value
 * setters, range changes and the pointer all pass through clampValue(), then updateVisuals(), and
 * only then onValueChanged, so a listener finds the rects already moved. Changes are judged
 * against value(), the clamped reading, because the stored number may lie outside the range until
 * onCreate() has run.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/ui/rect_geometry.h"

namespace engine {

float Slider::clampValue(float v) const {
  // NaN would pass through std::clamp unchanged, so it becomes the lower bound first.
  if (std::isnan(v)) v = std::min(min_, max_);
  v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
  return whole_ ? std::nearbyint(v) : v;
}

float Slider::value() const { return clampValue(value_); }

void Slider::set(float v, bool notify) {
  const float before = value();
  value_ = clampValue(v);
  updateVisuals();
  if (notify && value_ != before) onValueChanged.invoke(*this, value_);
}

void Slider::settle(float before) {
  // The callers read `before` under the old limits. With 0.8 in 0..1, a new maximum of 0.5 stores
  // and reports 0.5; a new maximum of 2 keeps 0.8 and calls nobody, yet the fill still has to
  // shrink to 0.4.
  value_ = clampValue(before);
  updateVisuals();
  if (value_ != before) onValueChanged.invoke(*this, value_);
}

void Slider::setValue(float v) { set(v, true); }
void Slider::setValueWithoutNotify(float v) { set(v, false); }

void Slider::setMinValue(float v) {
  const float before = value();
  min_ = v;
  settle(before);
}

void Slider::setMaxValue(float v) {
  const float before = value();
  max_ = v;
  settle(before);
}

void Slider::setWholeNumbers(bool on) {
  const float before = value();
  whole_ = on;
  settle(before);
}

float Slider::normalizedValue() const {
  const float lo = std::min(min_, max_), hi = std::max(min_, max_);
  if (hi - lo <= 0.f) return 0.f;
  // Signed differences keep reversed bounds working: min 10, max 0 and value 7.5 give -2.5 / -10 =
  // 0.25.
  return (value() - min_) / (max_ - min_);
}

void Slider::setNormalizedValue(float t) { setValue(min_ + (max_ - min_) * std::clamp(std::isnan(t) ? 0.f : t, 0.f, 1.f)); }

void Slider::updateVisuals() {
  if (!isCreated()) return;
  const float t = normalizedValue();
  const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const int axis = (direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft) ? 0 : 1;
  if (SceneObject* f = fillRect.get(); f && f->rectTransform()) {
    RectTransform& rt = *f->rectTransform();
    Vec2 lo = rt.anchorMin(), hi = rt.anchorMax();
    if (reversed) {
      // A reversed fill grows from the far edge: t = 0.3 spans anchors 0.7 to 1.
      lo[axis] = 1.f - t;
      hi[axis] = 1.f;
    } else {
      lo[axis] = 0.f;
      hi[axis] = t;
    }
    if (lo != rt.anchorMin() || hi != rt.anchorMax()) rt.setAnchors(lo, hi);
  }
  if (SceneObject* h = handleRect.get(); h && h->rectTransform()) {
    RectTransform& rt = *h->rectTransform();
    Vec2 lo = rt.anchorMin(), hi = rt.anchorMax();
    lo[axis] = hi[axis] = reversed ? 1.f - t : t;
    if (lo != rt.anchorMin() || hi != rt.anchorMax()) rt.setAnchors(lo, hi);
  }
}

RectTransform* Slider::trackRect() const {
  for (const Ref<SceneObject>* r : {&fillRect, &handleRect})
    if (SceneObject* o = r->get(); o && o->parent() && o->parent()->rectTransform()) return o->parent()->rectTransform();
  return object().rectTransform();
}

void Slider::setFromPointer(Vec2 screen) {
  RectTransform* track = trackRect();
  if (!track) return;
  const std::optional<Vec2> local = screenToLocalPoint(*track, screen);
  if (!local) return;
  const Rect r = track->rect();
  const int axis = (direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft) ? 0 : 1;
  if (r.size[axis] <= 0.f) return;
  // On a track starting at -100 and 200 long, a local 50 gives 0.75, or 0.25 when reversed; a drag
  // beyond either end stays at that end.
  float t = std::clamp(((*local)[axis] - r.min[axis]) / r.size[axis], 0.f, 1.f);
  if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1.f - t;
  setNormalizedValue(t);
}

void Slider::onPointerDown(const PointerEvent& e) {
  Selectable::onPointerDown(e);
  if (isInteractable()) setFromPointer(e.position);
}

void Slider::onPointerDrag(const PointerEvent& e) {
  if (isInteractable()) setFromPointer(e.position);
}

void Slider::onCreate() {
  Selectable::onCreate();
  // Corrected silently: no listener is called.
  value_ = clampValue(value_);
}

void Slider::onEnable() {
  Selectable::onEnable();
  updateVisuals();
}

}  // namespace engine
