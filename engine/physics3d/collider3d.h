#pragma once
// Collider3D: the base of the 3D collision volumes. A collider moves with the nearest enabled
// RigidBody3D on its object or one of its ancestors; without one it is static. A trigger
// collider reports trigger contacts and never pushes anything.
//
// Sizes are in the object's local space: the object's lossy scale applies to them (a sphere
// takes the largest scale component). Setters may be called at any time, also from contact
// handlers; the world picks the change up before its next step or query.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Physics3D;
class PhysicsWorld3D;
class RigidBody3D;

// The unscaled shape of a collider in its object's local space, around offset().
struct ColliderShape3D {
  enum class Kind { Box, Sphere };
  Kind kind = Kind::Box;
  Vec3 size{1.f};      // box: edge lengths
  float radius = 0.5f;  // sphere
};

class Collider3D : public Component {
 public:
  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool trigger);
  // The shape's centre in the object's local space.
  const Vec3& offset() const { return offset_; }
  void setOffset(const Vec3& offset);

  virtual ColliderShape3D shape() const = 0;

  // The rigid body this collider moves with, or nullptr for a static collider (or one that
  // is not in a world: disabled, inactive, or no 3D physics installed).
  RigidBody3D* attachedRigidBody() const;
  // True while the collider is part of a physics world.
  bool inWorld() const { return slot_ >= 0; }

  void onEnable() override;
  void onDisable() override;

 protected:
  // Tells the world that shape() now answers differently.
  void shapeChanged();

 private:
  friend class PhysicsWorld3D;
  friend class ContactTracker3D;
  bool isTrigger_ = false;
  Vec3 offset_{0.f};
  Physics3D* physics_ = nullptr;  // the service the collider is registered with
  int slot_ = -1;
  // Which stay in the world this is (0 while out of it): a contact found during one stay is
  // never delivered in another.
  uint64_t stay_ = 0;
};

}  // namespace engine
