#pragma once
// BoxCollider3D: an oriented box collision volume of the given edge lengths.

#include "engine/physics3d/collider3d.h"

namespace engine {

class BoxCollider3D : public Collider3D {
 public:
  const Vec3& size() const { return size_; }
  // Negative lengths count as their magnitude; a zero length is kept as a very thin box.
  void setSize(const Vec3& size);

  ColliderShape3D shape() const override;

 private:
  Vec3 size_{1.f};
};

}  // namespace engine
