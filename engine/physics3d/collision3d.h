#pragma once
// Collision3D: what a collision contact tells each of the two sides about the other.
// The pointers are valid during the call that receives it; keep Refs to hold on to them.

#include "engine/core/math.h"

namespace engine {

class Collider3D;
class RigidBody3D;
class SceneObject;

struct Collision3D {
  Collider3D* collider = nullptr;    // the other side's collider
  RigidBody3D* rigidBody = nullptr;  // the other side's rigid body, nullptr for a static collider
  // A world point of the contact and the contact normal, pointing from the other side towards
  // the receiver. For an ended contact: the values of the last step the two touched.
  Vec3 point{0.f};
  Vec3 normal{0.f};
  // The other side's velocity minus the receiver's, at the step the contact was found.
  Vec3 relativeVelocity{0.f};

  // The other side's object: that of its rigid body when it has one, else that of its collider.
  SceneObject& object() const;
};

}  // namespace engine
