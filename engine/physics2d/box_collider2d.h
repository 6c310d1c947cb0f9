#pragma once
// BoxCollider2D: an axis-aligned box in its object's frame, size before the transform's scale.

#include "engine/physics2d/collider2d.h"

namespace engine {

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size() const { return size_; }
  // Throws std::invalid_argument for a negative or non-finite size.
  void setSize(Vec2 size);

 protected:
  b2Fixture* createFixture(b2Body& body, b2FixtureDef& def, const ColliderFrame2D& frame) const override;

 private:
  Vec2 size_{1.f, 1.f};
};

}  // namespace engine
