#pragma once
// Placement of a scene object: local position, rotation and scale relative to its parent,
// and the world placement derived from the chain of parents.

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class SceneObject;
class RectTransform;

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}
  virtual ~Transform() = default;
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& object() const { return *owner_; }
  // Transforms live and die with their object; Refs to them share the object's token.
  LifeToken* lifeToken() const;
  // The parent's transform, or nullptr for a root.
  Transform* parent() const;

  virtual bool isRect() const { return false; }
  RectTransform* asRect();

  // Local placement (relative to the parent).
  virtual Vec3 localPosition() const { return localPosition_; }
  virtual void setLocalPosition(const Vec3& p);
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(const Quat& q);
  Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
  void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(quatFromEuler(degrees)); }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(const Vec3& s);

  // World placement.
  Vec3 position() const;
  void setPosition(const Vec3& p);
  Quat rotation() const;
  void setRotation(const Quat& q);
  Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
  void setEulerAngles(const Vec3& degrees) { setRotation(quatFromEuler(degrees)); }
  // The product of the scales up the chain (exact for unrotated or uniformly scaled chains).
  Vec3 lossyScale() const;
  // All three of the world placement from one walk up the chain, each exactly what position(),
  // rotation() and lossyScale() give (which walk it again for every level).
  struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  Pose pose() const;

  // Local-to-world conversion of points and directions.
  Vec3 transformPoint(const Vec3& local) const;
  Vec3 inverseTransformPoint(const Vec3& world) const;
  Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }

  // Moves by a world offset.
  void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }

  // Bumped on every change of this transform's local values; physics and renderers compare it.
  uint32_t version() const { return version_; }

 protected:
  void touched() { ++version_; }
  Vec3 localPosition_{0.f};

 private:
  SceneObject* owner_;
  Quat localRotation_ = identityQuat();
  Vec3 localScale_{1.f};
  uint32_t version_ = 0;
};

}  // namespace engine
