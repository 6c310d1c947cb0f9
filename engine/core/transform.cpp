/*
 * Derives world placement on demand by recursing through the owners' parents; no world value is
 * cached, so moving a parent needs no update of its children. World setters convert into the
 * parent's space and store through the local setters, which bump the version.
 */
#include "engine/core/transform.h"

#include <cmath>

#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"

namespace engine {

namespace {
// Division that stays defined for a zero scale: a collapsed axis maps everything to 0.
float safeDiv(float a, float b) { return std::abs(b) < 1e-20f ? 0.f : a / b; }
Vec3 safeDiv(const Vec3& a, const Vec3& b) { return {safeDiv(a.x, b.x), safeDiv(a.y, b.y), safeDiv(a.z, b.z)}; }
}  // namespace

LifeToken* Transform::lifeToken() const { return owner_->lifeToken(); }

Transform* Transform::parent() const {
  SceneObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

// The cast relies on isRect() being true only for a RectTransform.
RectTransform* Transform::asRect() { return isRect() ? static_cast<RectTransform*>(this) : nullptr; }

void Transform::setLocalPosition(const Vec3& p) {
  localPosition_ = p;
  touched();
}
void Transform::setLocalRotation(const Quat& q) {
  // Normalized because rotating a vector by a quaternion assumes unit length.
  localRotation_ = glm::normalize(q);
  touched();
}
void Transform::setLocalScale(const Vec3& s) {
  localScale_ = s;
  touched();
}

Vec3 Transform::position() const {
  const Transform* p = parent();
  // Uses the virtual localPosition(), so an override in a derived transform counts here too.
  return p ? p->transformPoint(localPosition()) : localPosition();
}

void Transform::setPosition(const Vec3& world) {
  const Transform* p = parent();
  setLocalPosition(p ? p->inverseTransformPoint(world) : world);
}

Quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(const Quat& q) {
  const Transform* p = parent();
  // Cancels the parent's rotation on the left, so that parent times local gives q again.
  setLocalRotation(p ? glm::inverse(p->rotation()) * q : q);
}

Vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? p->lossyScale() * localScale_ : localScale_;
}

Transform::Pose Transform::pose() const {
  const Transform* p = parent();
  if (!p) return {localPosition(), localRotation_, localScale_};
  // The parent's transformPoint, rotation() and lossyScale(), from the parent's pose.
  const Pose up = p->pose();
  return {up.position + up.rotation * (up.scale * localPosition()), up.rotation * localRotation_, up.scale * localScale_};
}

Vec3 Transform::transformPoint(const Vec3& local) const { return position() + rotation() * (lossyScale() * local); }

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
  // Undoes transformPoint in reverse order: offset, rotation, scale. With position (10,0,0), no
  // rotation and scale 2, local (3,0,0) maps to (16,0,0), and (16 - 10) / 2 gives 3 back.
  return safeDiv(glm::inverse(rotation()) * (world - position()), lossyScale());
}

}  // namespace engine
