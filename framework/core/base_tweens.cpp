// Base's tween operations: each binds the tween service to a property of the object's
// transform (or anchored position, image or text colour) through capture-less accessors.

#include "engine/core/rect_transform.h"
#include "engine/tween/tween_system.h"
#include "framework/core/base.h"

namespace Orlix::Core {

using engine::Quat;
using engine::RectTransform;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;

namespace {

// The tween gets a weak handle to the transform instead of a bare pointer, because it can still be
// held when the object is gone.
engine::Ref<Transform> tf(Transform& t) { return engine::Ref<Transform>(&t); }
engine::Ref<RectTransform> rt(RectTransform& r) { return engine::Ref<RectTransform>(&r); }

constexpr auto getPos = [](Transform& t) { return t.position(); };
constexpr auto setPos = [](Transform& t, Vec3 v) { t.setPosition(v); };
constexpr auto getLocalPos = [](Transform& t) { return t.localPosition(); };
constexpr auto setLocalPos = [](Transform& t, Vec3 v) { t.setLocalPosition(v); };
constexpr auto getAnchored = [](RectTransform& r) { return r.anchoredPosition(); };
constexpr auto setAnchored = [](RectTransform& r, Vec2 v) { r.setAnchoredPosition(v); };
constexpr auto getRot = [](Transform& t) { return t.rotation(); };
constexpr auto setRot = [](Transform& t, Quat q) { t.setRotation(q); };
constexpr auto getLocalRot = [](Transform& t) { return t.localRotation(); };
constexpr auto setLocalRot = [](Transform& t, Quat q) { t.setLocalRotation(q); };
// The Euler pairs go with toEuler and the quaternion pairs above with to, so the two Rotate
// overloads run through different tween calls.
constexpr auto getEuler = [](Transform& t) { return t.eulerAngles(); };
constexpr auto setEuler = [](Transform& t, Vec3 e) { t.setEulerAngles(e); };
constexpr auto getLocalEuler = [](Transform& t) { return t.localEulerAngles(); };
constexpr auto setLocalEuler = [](Transform& t, Vec3 e) { t.setLocalEulerAngles(e); };
constexpr auto getScale = [](Transform& t) { return t.localScale(); };
constexpr auto setScale = [](Transform& t, Vec3 s) { t.setLocalScale(s); };

// One axis of a vector property.
template <int Axis>
constexpr auto getPosAxis = [](Transform& t) { return t.position()[Axis]; };
// Reads the whole vector again at each write and replaces one component: (1, 2, 3) with x set to 5
// becomes (5, 2, 3). The other axes keep whatever was last written to them, so MoveX and MoveY can
// play at the same time without undoing each other.
template <int Axis>
constexpr auto setPosAxis = [](Transform& t, float v) {
  Vec3 p = t.position();
  p[Axis] = v;
  t.setPosition(p);
};
template <int Axis>
constexpr auto getLocalPosAxis = [](Transform& t) { return t.localPosition()[Axis]; };
// Goes through the local position for both the read and the write. Mixing it with the world
// position would shift the other two axes under a parent that is not at the origin.
template <int Axis>
constexpr auto setLocalPosAxis = [](Transform& t, float v) {
  Vec3 p = t.localPosition();
  p[Axis] = v;
  t.setLocalPosition(p);
};
template <int Axis>
constexpr auto getAnchoredAxis = [](RectTransform& r) { return r.anchoredPosition()[Axis]; };
// The anchored position is a Vec2, so Axis may only be 0 or 1 here. That is why the z tweens have
// no rectangle branch.
template <int Axis>
constexpr auto setAnchoredAxis = [](RectTransform& r, float v) {
  Vec2 p = r.anchoredPosition();
  p[Axis] = v;
  r.setAnchoredPosition(p);
};
template <int Axis>
constexpr auto getScaleAxis = [](Transform& t) { return t.localScale()[Axis]; };
// Same read and write back as for positions, which lets ScaleX, ScaleY and ScaleZ overlap.
template <int Axis>
constexpr auto setScaleAxis = [](Transform& t, float v) {
  Vec3 s = t.localScale();
  s[Axis] = v;
  t.setLocalScale(s);
};

}  // namespace

// Whether the object is a rectangle is decided here, when the tween is made, and not again while
// it plays. On a rectangle end.z is dropped: (10, 20, 5) moves the anchored position to (10, 20).
Base::Tween Base::Move(const Vec3& end, float duration) {
  if (auto* r = rect()) return Own(tweens().to(rt(*r), getAnchored, setAnchored, Vec2(end.x, end.y), duration));
  return Own(tweens().to(tf(transform()), getPos, setPos, end, duration));
}
Base::Tween Base::MoveX(float end, float duration) {
  if (auto* r = rect()) return Own(tweens().to(rt(*r), getAnchoredAxis<0>, setAnchoredAxis<0>, end, duration));
  return Own(tweens().to(tf(transform()), getPosAxis<0>, setPosAxis<0>, end, duration));
}
Base::Tween Base::MoveY(float end, float duration) {
  if (auto* r = rect()) return Own(tweens().to(rt(*r), getAnchoredAxis<1>, setAnchoredAxis<1>, end, duration));
  return Own(tweens().to(tf(transform()), getPosAxis<1>, setPosAxis<1>, end, duration));
}
Base::Tween Base::MoveZ(float end, float duration) {
  // NoAnchoredZ does not return, so on a rectangle no tween is created and the world z below is
  // never touched.
  if (rect()) NoAnchoredZ();
  return Own(tweens().to(tf(transform()), getPosAxis<2>, setPosAxis<2>, end, duration));
}
// On a rectangle this is the same tween as Move, since both use the anchored position. World and
// local differ only for plain transforms.
Base::Tween Base::MoveLocal(const Vec3& end, float duration) {
  if (auto* r = rect()) return Own(tweens().to(rt(*r), getAnchored, setAnchored, Vec2(end.x, end.y), duration));
  return Own(tweens().to(tf(transform()), getLocalPos, setLocalPos, end, duration));
}
Base::Tween Base::MoveLocalX(float end, float duration) {
  if (auto* r = rect()) return Own(tweens().to(rt(*r), getAnchoredAxis<0>, setAnchoredAxis<0>, end, duration));
  return Own(tweens().to(tf(transform()), getLocalPosAxis<0>, setLocalPosAxis<0>, end, duration));
}
Base::Tween Base::MoveLocalY(float end, float duration) {
  if (auto* r = rect()) return Own(tweens().to(rt(*r), getAnchoredAxis<1>, setAnchoredAxis<1>, end, duration));
  return Own(tweens().to(tf(transform()), getLocalPosAxis<1>, setLocalPosAxis<1>, end, duration));
}
Base::Tween Base::MoveLocalZ(float end, float duration) {
  // The check comes first for the same reason as in MoveZ: a rectangle must not have its local z
  // tweened.
  if (rect()) NoAnchoredZ();
  return Own(tweens().to(tf(transform()), getLocalPosAxis<2>, setLocalPosAxis<2>, end, duration));
}

Base::Tween Base::Rotate(const Quat& end, float duration) { return Own(tweens().to(tf(transform()), getRot, setRot, end, duration)); }
// Tweens all three angles as one vector and writes all three at each update. Two such tweens
// playing together on one object overwrite each other, including those made by RotateX, RotateY
// and RotateZ.
Base::Tween Base::Rotate(const Vec3& end, float duration) {
  return Own(tweens().toEuler(tf(transform()), getEuler, setEuler, end, duration));
}
// The other two angles are read now, when the tween is made.
Base::Tween Base::RotateX(float end, float duration) { return Rotate(Vec3(end, GetRotationY(), GetRotationZ()), duration); }
// With angles (10, 20, 30), RotateY(90) heads for (10, 90, 30). In a sequence all steps are made
// before the first one plays: from (0, 0, 0), RotateX(90) followed by RotateY(45) ends at (0, 45,
// 0), as the second step was made while x was still 0.
Base::Tween Base::RotateY(float end, float duration) { return Rotate(Vec3(GetRotationX(), end, GetRotationZ()), duration); }
Base::Tween Base::RotateZ(float end, float duration) { return Rotate(Vec3(GetRotationX(), GetRotationY(), end), duration); }
Base::Tween Base::RotateLocal(const Quat& end, float duration) {
  return Own(tweens().to(tf(transform()), getLocalRot, setLocalRot, end, duration));
}
Base::Tween Base::RotateLocal(const Vec3& end, float duration) {
  return Own(tweens().toEuler(tf(transform()), getLocalEuler, setLocalEuler, end, duration));
}
// Takes the other two angles from the local getters, to match the local Euler pair that
// RotateLocal writes. They are fixed at this moment, as in RotateX.
Base::Tween Base::RotateLocalX(float end, float duration) {
  return RotateLocal(Vec3(end, GetLocalRotationY(), GetLocalRotationZ()), duration);
}
Base::Tween Base::RotateLocalY(float end, float duration) {
  return RotateLocal(Vec3(GetLocalRotationX(), end, GetLocalRotationZ()), duration);
}
Base::Tween Base::RotateLocalZ(float end, float duration) {
  return RotateLocal(Vec3(GetLocalRotationX(), GetLocalRotationY(), end), duration);
}

Base::Tween Base::Scale(const Vec3& end, float duration) { return Own(tweens().to(tf(transform()), getScale, setScale, end, duration)); }
// One value for all three axes: an object scaled (1, 2, 1) with end 2 finishes at (2, 2, 2), so
// its proportions are not kept.
Base::Tween Base::Scale(float end, float duration) { return Scale(Vec3(end), duration); }
// Tweens a single component instead of building a full vector as RotateX does, so the other axes
// stay free for other tweens while this one plays.
Base::Tween Base::ScaleX(float end, float duration) {
  return Own(tweens().to(tf(transform()), getScaleAxis<0>, setScaleAxis<0>, end, duration));
}
Base::Tween Base::ScaleY(float end, float duration) {
  return Own(tweens().to(tf(transform()), getScaleAxis<1>, setScaleAxis<1>, end, duration));
}
Base::Tween Base::ScaleZ(float end, float duration) {
  return Own(tweens().to(tf(transform()), getScaleAxis<2>, setScaleAxis<2>, end, duration));
}

}  // namespace Orlix::Core
