/*
 * Turns the box's size into a Box2D polygon in its body's frame, and asks for a new fixture when
 * the size is set.
 */
#include "engine/physics2d/box_collider2d.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/physics2d/checks2d.h"

namespace engine {

void BoxCollider2D::setSize(Vec2 size) {
  physics2d_detail::requireNonNegative("BoxCollider2D size", size);
  size_ = size;
  shapeChanged();
}

b2Fixture* BoxCollider2D::createFixture(b2Body& body, b2FixtureDef& def, const ColliderFrame2D& frame) const {
  b2PolygonShape shape;
  // Box2D takes half extents: size 2 at scale 3 gives 3.
  const float hx = std::max(0.5f * size_.x * frame.scale.x, kMinExtent);
  const float hy = std::max(0.5f * size_.y * frame.scale.y, kMinExtent);
  shape.SetAsBox(hx, hy, b2Vec2(frame.center.x, frame.center.y), frame.angle);
  def.shape = &shape;
  return body.CreateFixture(&def);
}

}  // namespace engine
