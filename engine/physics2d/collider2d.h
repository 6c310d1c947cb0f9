#pragma once
// Collider2D: the shape of a scene object in the 2D world. It joins the nearest enabled
// RigidBody2D on its object or up its parents; without one it is a static body of its own.
// The transform's scale applies to its size and offset. Every setting may change at run time:
// a change of shape or of the trigger flag rebuilds the fixture at once, which ends the
// contacts it had (they are reported as ended) and lets new ones begin in the next step.

#include "engine/core/component.h"
#include "engine/core/math.h"

class b2Body;
class b2Fixture;
struct b2FixtureDef;

namespace engine {

class Physics2D;
class RigidBody2D;

// Where a shape sits in the frame of the body that carries it.
struct ColliderFrame2D {
  Vec2 center{0.f};  // the collider's scaled offset, in body coordinates
  float angle = 0.f;  // radians, relative to the body
  Vec2 scale{1.f};    // absolute world scale of the collider's object
};

class Collider2D : public Component {
 public:
  // Shapes smaller than this are widened to it, so that the physics never sees a degenerate one.
  static constexpr float kMinExtent = 0.005f;

  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool trigger);
  // Coulomb friction, mixed between two colliders as the square root of the product.
  float friction() const { return friction_; }
  void setFriction(float friction);
  // Restitution, mixed as the larger of the two.
  float bounciness() const { return bounciness_; }
  void setBounciness(float bounciness);
  Vec2 offset() const { return offset_; }
  void setOffset(Vec2 offset);

  // The rigid body carrying this collider, or nullptr while it is static (or not in a world).
  RigidBody2D* attachedRigidBody() const;
  // Whether the collider currently has a shape in the world.
  bool isInWorld() const;

  void onEnable() override;
  void onDisable() override;

 protected:
  // Creates this collider's fixture on body from def (friction, restitution, sensor flag and
  // user data already filled in).
  virtual b2Fixture* createFixture(b2Body& body, b2FixtureDef& def, const ColliderFrame2D& frame) const = 0;
  // Subclasses call this when their shape changed.
  void shapeChanged();

 private:
  friend class Physics2D;

  bool isTrigger_ = false;
  float friction_ = 0.4f;
  float bounciness_ = 0.f;
  Vec2 offset_{0.f};

  Physics2D* physics_ = nullptr;  // set while registered; the service outlives every scene object
  int slot_ = -1;
};

}  // namespace engine
