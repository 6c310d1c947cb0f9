/*
 * Holds a box's edge lengths, announces real changes and hands out the unscaled shape on request.
 */
#include "engine/physics3d/box_collider3d.h"

namespace engine {

void BoxCollider3D::setSize(const Vec3& size) {
  if (size == size_) return;
  size_ = size;
  shapeChanged();
}

ColliderShape3D BoxCollider3D::shape() const {
  ColliderShape3D s;
  s.kind = ColliderShape3D::Kind::Box;
  s.size = size_;
  return s;
}

}  // namespace engine
