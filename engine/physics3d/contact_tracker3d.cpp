#include "engine/physics3d/contact_tracker3d.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/contact_delivery.h"
#include "engine/physics3d/collider3d.h"
#include "engine/physics3d/collision3d.h"
#include "engine/physics3d/rigid_body3d.h"

namespace engine {

namespace {

// A side takes part in a delivery only while its collider is enabled on an active object
// that is not being destroyed.
bool live(const Ref<Collider3D>& ref) {
  const Collider3D* c = ref.get();
  if (!c || c->isDestroying() || !c->isActiveAndEnabled()) return false;
  for (const SceneObject* o = &c->object(); o; o = o->parent())
    if (o->isDestroying()) return false;
  return true;
}

}  // namespace

ContactTracker3D::Event ContactTracker3D::makeEvent(Kind kind, Collider3D& a, Collider3D& b, const Touch& t) {
  return {kind, Ref<Collider3D>(&a), Ref<Collider3D>(&b), a.stay_, b.stay_, t};
}

void ContactTracker3D::add(Touch t) {
  if (t.a > t.b) {
    std::swap(t.a, t.b);
    t.normal = -t.normal;
    t.relativeVelocity = -t.relativeVelocity;
  }
  current_.push_back(t);
}

void ContactTracker3D::sortCurrent() {
  // Several contact points of one pair: one of them stands for the pair. (std::sort keeps the
  // step free of allocations; for the same input it picks the same point.)
  std::sort(current_.begin(), current_.end(), less);
  current_.erase(std::unique(current_.begin(), current_.end(), same), current_.end());
}

void ContactTracker3D::deliverLeaving(Application& app) {
  if (endingSlots_) return;  // the walk in progress hands out what handlers add
  endingSlots_ = true;
  // Index walk: a handler may take more colliders out, which appends here.
  for (size_t i = 0; i < leaving_.size(); ++i) {
    const Event e = leaving_[i];
    deliverSide(app, e, true);
    deliverSide(app, e, false);
  }
  leaving_.clear();
  endingSlots_ = false;
}

void ContactTracker3D::renumber(const std::vector<int>& newSlotOf) {
  auto map = [&](int s) { return s >= 0 && static_cast<size_t>(s) < newSlotOf.size() ? newSlotOf[static_cast<size_t>(s)] : -1; };
  for (Touch& t : previous_) {
    t.a = map(t.a);
    t.b = map(t.b);
  }
  std::erase_if(previous_, [](const Touch& t) { return t.a < 0 || t.b < 0; });
  for (Touch& t : previous_)
    if (t.a > t.b) {
      std::swap(t.a, t.b);
      t.normal = -t.normal;
      t.relativeVelocity = -t.relativeVelocity;
      t.heard = static_cast<uint8_t>(((t.heard & 1) << 1) | ((t.heard & 2) >> 1));
    }
  std::sort(previous_.begin(), previous_.end(), less);
}

void ContactTracker3D::deliver(Application& app) {
  if (delivering_) return;  // the events of a step are delivered once
  delivering_ = true;
  for (size_t i = 0; i < ends_.size(); ++i) {
    deliverSide(app, ends_[i], true);
    deliverSide(app, ends_[i], false);
  }
  for (size_t i = 0; i < begins_.size(); ++i) {
    deliverSide(app, begins_[i], true);
    deliverSide(app, begins_[i], false);
  }
  ends_.clear();
  begins_.clear();
  delivering_ = false;
}

void ContactTracker3D::deliverSide(Application& app, const Event& e, bool sideA) {
  const Ref<Collider3D>& self = sideA ? e.a : e.b;
  const Ref<Collider3D>& other = sideA ? e.b : e.a;
  const bool begin = e.kind == Kind::TriggerEnter || e.kind == Kind::CollisionEnter;
  // A collider that left the world since the pair was seen has heard its end, or never its
  // begin; back again, it is another stay, whose contacts the next step finds.
  auto sameStay = [&e](const Ref<Collider3D>& c, bool a) {
    const uint64_t stay = a ? e.stayA : e.stayB;
    return stay != 0 && c->stay_ == stay;
  };
  // An end reaches a side in play that heard the begin, from another that is still whole,
  // wherever it has gone.
  if (!live(self) || !other || !sameStay(self, sideA)) return;
  if (begin ? !live(other) || !sameStay(other, !sideA) : !(e.touch.heard & (sideA ? 1 : 2))) return;
  if (begin) {
    // The side hears the begin, so it hears the end, even one a handler of this very begin
    // causes. (The pair is among the touching ones unless a handler took a side out already.)
    auto it = std::lower_bound(previous_.begin(), previous_.end(), e.touch, less);
    if (it != previous_.end() && same(*it, e.touch)) it->heard |= sideA ? 1 : 2;
  }
  Collider3D& otherCollider = *other;
  Collision3D collision;
  collision.collider = &otherCollider;
  collision.rigidBody = otherCollider.attachedRigidBody();
  collision.point = e.touch.point;
  collision.normal = sideA ? e.touch.normal : -e.touch.normal;
  collision.relativeVelocity = sideA ? e.touch.relativeVelocity : -e.touch.relativeVelocity;
  const char* call = e.kind == Kind::TriggerEnter ? "onTriggerEnter3D"
                     : e.kind == Kind::TriggerExit ? "onTriggerExit3D"
                     : e.kind == Kind::CollisionEnter ? "onCollisionEnter3D"
                                                      : "onCollisionExit3D";
  RigidBody3D* rb = self->attachedRigidBody();
  deliverContact(app, self->object(), rb ? &rb->object() : nullptr, call, begin,
                 [&] { return live(other) && sameStay(other, !sideA); },
                 [&](Component& c) {
                   switch (e.kind) {
                     case Kind::TriggerEnter: c.onTriggerEnter3D(otherCollider); break;
                     case Kind::TriggerExit: c.onTriggerExit3D(otherCollider); break;
                     case Kind::CollisionEnter: c.onCollisionEnter3D(collision); break;
                     case Kind::CollisionExit: c.onCollisionExit3D(collision); break;
                   }
                 });
}

}  // namespace engine
