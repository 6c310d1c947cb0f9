/*
 * Ties scene-file names to the getters and setters of the 2D physics components, so a field is
 * read and written through the same accessors that code uses. The fields shared by both colliders
 * are described once in a template, and each collider then adds its own shape field to the schema
 * that the template returns.
 */
#include "engine/physics2d/register_physics2d.h"

#include "engine/assets/registry.h"
#include "engine/physics2d/box_collider2d.h"
#include "engine/physics2d/circle_collider2d.h"
#include "engine/physics2d/rigid_body2d.h"

namespace engine {

namespace {

// The settings every collider shares; the accessors belong to Collider2D, hence the explicit
// value types.
template <class T>
Schema<T>& describeCollider(Schema<T>& s) {
  // T is a template parameter, so each chained property<...> needs the template keyword to parse.
  return s.countsAsCollider()
      .template property<bool>("isTrigger", &T::isTrigger, &T::setTrigger)
      .template property<Vec2>("offset", &T::offset, &T::setOffset)
      .template property<float>("friction", &T::friction, &T::setFriction)
      .template property<float>("bounciness", &T::bounciness, &T::setBounciness);
}

}  // namespace

void registerPhysics2D(Registry& registry) {
  // angularVelocity is in degrees per second, not radians.
  registry.add<RigidBody2D>("RigidBody2D")
      .property("bodyType", &RigidBody2D::bodyType, &RigidBody2D::setBodyType)
      .property("velocity", &RigidBody2D::velocity, &RigidBody2D::setVelocity)
      .property("angularVelocity", &RigidBody2D::angularVelocity, &RigidBody2D::setAngularVelocity)
      .property("gravityScale", &RigidBody2D::gravityScale, &RigidBody2D::setGravityScale)
      .property("mass", &RigidBody2D::mass, &RigidBody2D::setMass)
      .property("freezeRotation", &RigidBody2D::freezeRotation, &RigidBody2D::setFreezeRotation);

  // The named variable gives describeCollider the lvalue its non-const reference parameter needs.
  auto box = registry.add<BoxCollider2D>("BoxCollider2D");
  describeCollider(box).property<Vec2>("size", &BoxCollider2D::size, &BoxCollider2D::setSize);

  auto circle = registry.add<CircleCollider2D>("CircleCollider2D");
  // setRadius throws std::invalid_argument for a radius such as -1; it does not clamp it.
  describeCollider(circle).property<float>("radius", &CircleCollider2D::radius, &CircleCollider2D::setRadius);
}

}  // namespace engine
