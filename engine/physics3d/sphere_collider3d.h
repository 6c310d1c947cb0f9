#pragma once
// SphereCollider3D: a sphere collision volume.

#include "engine/physics3d/collider3d.h"

namespace engine {

class SphereCollider3D : public Collider3D {
 public:
  float radius() const { return radius_; }
  // A negative radius counts as its magnitude.
  void setRadius(float radius);

  ColliderShape3D shape() const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
