/*
 * Stores the radius of a sphere collider, reports real changes through shapeChanged and describes
 * the sphere when asked.
 */
#include "engine/physics3d/sphere_collider3d.h"

namespace engine {

void SphereCollider3D::setRadius(float radius) {
  if (radius == radius_) return;
  radius_ = radius;
  shapeChanged();
}

ColliderShape3D SphereCollider3D::shape() const {
  ColliderShape3D s;
  s.kind = ColliderShape3D::Kind::Sphere;
  s.radius = radius_;
  return s;
}

}  // namespace engine
