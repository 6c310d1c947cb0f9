/*
 * Derives a rectangle from its parent's on each call, climbing through rectangle parents until one
 * has none and the root size, centred on the origin, stands in.
 */
#include "engine/core/rect_transform.h"

#include "engine/core/scene_object.h"

namespace engine {

Rect RectTransform::parentRect() const {
  Transform* p = parent();
  if (p && p->isRect()) return static_cast<RectTransform*>(p)->rect();
  return Rect{-rootSize_ * 0.5f, rootSize_};
}

Vec2 RectTransform::size() const {
  const Rect pr = parentRect();
  // Anchors at 0 and 1 in a parent 200 wide with a delta of -20 give 180; with equal anchors the
  // delta alone is the size.
  return (anchorMax_ - anchorMin_) * pr.size + sizeDelta_;
}

Rect RectTransform::rect() const {
  const Vec2 s = size();
  return Rect{-pivot_ * s, s};
}

Vec2 RectTransform::anchorReference() const {
  const Rect pr = parentRect();
  const Vec2 amin = pr.min + anchorMin_ * pr.size;
  const Vec2 amax = pr.min + anchorMax_ * pr.size;
  return amin + (amax - amin) * pivot_;
}

Vec3 RectTransform::localPosition() const {
  const Vec2 p = anchorReference() + anchoredPosition_;
  return {p.x, p.y, localPosition_.z};
}

void RectTransform::setLocalPosition(const Vec3& p) {
  // The inverse of localPosition(), so it holds for the current anchors, pivot and parent size.
  anchoredPosition_ = Vec2(p.x, p.y) - anchorReference();
  localPosition_.z = p.z;
  touched();
}

}  // namespace engine
