#pragma once
// What a solid contact tells the components of either object when it begins or ends.

#include <array>

#include "engine/core/math.h"

namespace engine {

class Collider2D;
class RigidBody2D;
class SceneObject;

struct ContactPoint2D {
  Vec2 point{0.f};
  // Points from the other collider into the receiving one: the way the receiver is pushed.
  Vec2 normal{0.f};
  // Negative while the shapes overlap.
  float separation = 0.f;
};

// Handed to onCollisionEnter2D/onCollisionExit2D. The pointers are valid during the call only;
// keep a Ref to hold on to any of them.
struct Collision2D {
  Collider2D* collider = nullptr;     // the other collider
  Collider2D* ownCollider = nullptr;  // the receiving side's collider
  RigidBody2D* rigidBody = nullptr;   // the other collider's rigid body; null for a static collider
  // The other body's velocity minus the receiver's, at the contact points, when it began.
  Vec2 relativeVelocity{0.f};
  // Contact points when the contact begins; none when it ends.
  std::array<ContactPoint2D, 2> contacts{};
  int contactCount = 0;

  SceneObject& object() const;  // the other collider's object
};

}  // namespace engine
