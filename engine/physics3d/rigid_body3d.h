#pragma once
// RigidBody3D: makes its object, and the colliders on it and below it, a moving body of the 3D
// physics world.
//
// A dynamic body is moved by the world: gravity, velocities, impulses and collisions; its
// object's transform is written after every physics step. A kinematic body is moved only by
// its transform (code, tweens, parents); the world derives the speed at which it pushes
// dynamic bodies from how far it moved in a step, and ignores forces and the velocity set on
// it. Moving a dynamic body's transform by code teleports it, keeping its velocity.
// The body turns around its object's origin; bodies never sleep.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Physics3D;
class PhysicsWorld3D;

class RigidBody3D : public Component {
 public:
  bool isKinematic() const { return isKinematic_; }
  void setKinematic(bool kinematic);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool use);
  // Must be positive; the world uses a tiny positive mass (and says so in the log) otherwise.
  float mass() const { return mass_; }
  void setMass(float mass);
  // Linear and angular damping in 1/s: each step the velocity is divided by (1 + dt * drag).
  float drag() const { return drag_; }
  void setDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float drag);

  // World velocity in units per second. For a kinematic body: the value last set.
  Vec3 velocity() const;
  void setVelocity(const Vec3& velocity);
  // World angular velocity in radians per second.
  Vec3 angularVelocity() const;
  void setAngularVelocity(const Vec3& velocity);

  // An impulse through the centre of mass, as the explosion of Physics3D::addExplosionForce.
  void addExplosionForce(float power, const Vec3& centre, float radius, float upwardsModifier = 0.f);

  bool inWorld() const { return slot_ >= 0; }

  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld3D;
  void changed();

  bool isKinematic_ = false;
  bool useGravity_ = true;
  float mass_ = 1.f;
  float drag_ = 0.f;
  float angularDrag_ = 0.05f;
  Vec3 velocity_{0.f};         // what was set; the world's value while a dynamic body is in it
  Vec3 angularVelocity_{0.f};
  Physics3D* physics_ = nullptr;
  int slot_ = -1;
};

}  // namespace engine
