#pragma once
// The placement of a user-interface rectangle: anchors in the parent's rectangle, a pivot,
// an anchored position (the pivot's offset from the anchor reference point) and a size delta.
// Its local position follows from these; setting the local position moves the anchored one.

#include "engine/core/transform.h"

namespace engine {

struct Rect {
  Vec2 min{0.f};
  Vec2 size{0.f};
  Vec2 max() const { return min + size; }
  Vec2 center() const { return min + size * 0.5f; }
  bool contains(const Vec2& p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
};

class RectTransform : public Transform {
 public:
  using Transform::Transform;

  bool isRect() const override { return true; }

  Vec2 anchoredPosition() const { return anchoredPosition_; }
  void setAnchoredPosition(const Vec2& p) {
    anchoredPosition_ = p;
    touched();
  }
  Vec2 sizeDelta() const { return sizeDelta_; }
  void setSizeDelta(const Vec2& s) {
    sizeDelta_ = s;
    touched();
  }
  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  void setAnchors(const Vec2& min, const Vec2& max) {
    anchorMin_ = min;
    anchorMax_ = max;
    touched();
  }
  void setAnchorMin(const Vec2& v) { setAnchors(v, anchorMax_); }
  void setAnchorMax(const Vec2& v) { setAnchors(anchorMin_, v); }
  Vec2 pivot() const { return pivot_; }
  void setPivot(const Vec2& p) {
    pivot_ = p;
    touched();
  }

  // The rectangle in this transform's own local space (the pivot at the origin).
  Rect rect() const;
  // The size: the anchors' span in the parent's rectangle plus the size delta.
  Vec2 size() const;

  Vec3 localPosition() const override;
  void setLocalPosition(const Vec3& p) override;

  // A rectangle without a rectangle parent (a canvas root) takes this size as its parent's.
  void setRootSize(const Vec2& size) {
    rootSize_ = size;
    touched();
  }

 private:
  // The parent's rectangle in the parent's local space.
  Rect parentRect() const;
  Vec2 anchorReference() const;

  Vec2 anchoredPosition_{0.f};
  Vec2 sizeDelta_{100.f, 100.f};
  Vec2 anchorMin_{0.5f};
  Vec2 anchorMax_{0.5f};
  Vec2 pivot_{0.5f};
  Vec2 rootSize_{0.f};
};

}  // namespace engine
