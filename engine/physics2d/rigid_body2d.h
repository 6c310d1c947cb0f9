#pragma once
// RigidBody2D: puts its object under the control of the 2D world. Dynamic bodies fall and
// collide; kinematic ones move by their velocity only and push without being pushed; static
// ones stay where their transform puts them. Colliders on the object and on its children
// (down to the next RigidBody2D) become its shapes. All settings apply at once at run time.
// Deactivating the object takes the body out of the world (its velocity is kept for its
// return); reactivating puts it back where the transform is then.

#include <utility>

#include "engine/assets/field_codec.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

class b2Body;

namespace engine {

class Physics2D;

enum class BodyType2D { Dynamic, Kinematic, Static };

template <>
struct EnumNames<BodyType2D> {
  static constexpr std::pair<const char*, BodyType2D> values[] = {
      {"Dynamic", BodyType2D::Dynamic}, {"Kinematic", BodyType2D::Kinematic}, {"Static", BodyType2D::Static}};
};

class RigidBody2D : public Component {
 public:
  BodyType2D bodyType() const { return type_; }
  // Changing the type ends the body's contacts (reported as ended); those that still touch
  // begin again in the next step if the new type lets them.
  void setBodyType(BodyType2D type);
  bool isKinematic() const { return type_ == BodyType2D::Kinematic; }
  void setKinematic(bool kinematic) { setBodyType(kinematic ? BodyType2D::Kinematic : BodyType2D::Dynamic); }

  // World units per second. A static body does not move: in a world its velocity reads zero.
  Vec2 velocity() const;
  void setVelocity(Vec2 velocity);
  // Degrees per second, counter-clockwise.
  float angularVelocity() const;
  void setAngularVelocity(float degreesPerSecond);
  float gravityScale() const { return gravityScale_; }
  void setGravityScale(float scale);
  // The body's mass whatever its colliders' sizes; the inertia follows their shape.
  float mass() const { return mass_; }
  void setMass(float mass);
  bool freezeRotation() const { return freezeRotation_; }
  void setFreezeRotation(bool freeze);

  // Placement of the body in the world (the transform's while not in a world).
  Vec2 position() const;
  float rotation() const;  // degrees
  bool isInWorld() const;
  bool isAwake() const;

  void onEnable() override;
  void onDisable() override;

 private:
  friend class Physics2D;
  b2Body* body() const;

  BodyType2D type_ = BodyType2D::Dynamic;
  Vec2 velocity_{0.f};
  float angularVelocity_ = 0.f;  // degrees per second
  float gravityScale_ = 1.f;
  float mass_ = 1.f;
  bool freezeRotation_ = false;

  Physics2D* physics_ = nullptr;  // set while registered; the service outlives every scene object
  int slot_ = -1;
};

}  // namespace engine
