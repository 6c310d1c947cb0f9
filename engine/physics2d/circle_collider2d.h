#pragma once
// CircleCollider2D: a circle in its object's frame; the larger of the x and y scales applies.

#include "engine/physics2d/collider2d.h"

namespace engine {

class CircleCollider2D : public Collider2D {
 public:
  float radius() const { return radius_; }
  // Throws std::invalid_argument for a negative or non-finite radius.
  void setRadius(float radius);

 protected:
  b2Fixture* createFixture(b2Body& body, b2FixtureDef& def, const ColliderFrame2D& frame) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
