/*
 * Turns the radius into a Box2D circle in its body's frame, and asks for a new fixture when the
 * radius is set.
 */
#include "engine/physics2d/circle_collider2d.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/physics2d/checks2d.h"

namespace engine {

void CircleCollider2D::setRadius(float radius) {
  physics2d_detail::requireNonNegative("CircleCollider2D radius", radius);
  radius_ = radius;
  shapeChanged();
}

b2Fixture* CircleCollider2D::createFixture(b2Body& body, b2FixtureDef& def, const ColliderFrame2D& frame) const {
  b2CircleShape shape;
  shape.m_p.Set(frame.center.x, frame.center.y);
  // Radius 0.5 under scale (2, 3) becomes 1.5.
  shape.m_radius = std::max(radius_ * std::max(frame.scale.x, frame.scale.y), kMinExtent);
  def.shape = &shape;
  return body.CreateFixture(&def);
}

}  // namespace engine
