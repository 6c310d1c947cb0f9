/*
 * Ties property names to getter and setter pairs, one schema per component type. Both collider
 * schemas go through one shared template for their common fields, then add their own dimension.
 */
#include "engine/physics3d/register_physics3d.h"

#include "engine/assets/registry.h"
#include "engine/physics3d/box_collider3d.h"
#include "engine/physics3d/rigid_body3d.h"
#include "engine/physics3d/sphere_collider3d.h"

namespace engine {

namespace {
template <class T>
Schema<T>& colliderFields(Schema<T>& s) {
  // The schema's type depends on T, so the template keyword is needed for < to open an argument
  // list. Note that the key "center" is bound to the offset accessors.
  return s.countsAsCollider()
      .template property<bool>("isTrigger", &T::isTrigger, &T::setTrigger)
      .template property<Vec3>("center", &T::offset, &T::setOffset);
}
}  // namespace

void registerPhysics3D(Registry& registry) {
  registry.add<RigidBody3D>("RigidBody3D")
      .property("mass", &RigidBody3D::mass, &RigidBody3D::setMass)
      .property("drag", &RigidBody3D::drag, &RigidBody3D::setDrag)
      .property("angularDrag", &RigidBody3D::angularDrag, &RigidBody3D::setAngularDrag)
      .property("useGravity", &RigidBody3D::useGravity, &RigidBody3D::setUseGravity)
      .property("isKinematic", &RigidBody3D::isKinematic, &RigidBody3D::setKinematic);
  auto box = registry.add<BoxCollider3D>("BoxCollider3D");
  // The helper returns the schema it was given, still typed on the concrete collider, so size can
  // be chained on.
  colliderFields(box).property<Vec3>("size", &BoxCollider3D::size, &BoxCollider3D::setSize);
  auto sphere = registry.add<SphereCollider3D>("SphereCollider3D");
  colliderFields(sphere).property<float>("radius", &SphereCollider3D::radius, &SphereCollider3D::setRadius);
}

}  // namespace engine
