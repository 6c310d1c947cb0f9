/*
 * Resolves a contact to a scene object, throwing std::logic_error when both pointers are null, as
 * in a default-constructed Collision3D.
 */
#include "engine/physics3d/collision3d.h"

#include <stdexcept>

#include "engine/physics3d/collider3d.h"
#include "engine/physics3d/rigid_body3d.h"

namespace engine {

SceneObject& Collision3D::object() const {
  if (rigidBody) return rigidBody->object();
  if (!collider) throw std::logic_error("Collision3D without a collider");
  return collider->object();
}

}  // namespace engine
