#include "engine/physics3d/contact_tracker3d.h"

#include <algorithm>

#include "engine/core/application.h"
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

SceneObject& ownerOf(const Collider3D& c) {
  if (RigidBody3D* rb = c.attachedRigidBody()) return rb->object();
  return c.object();
}

}  // namespace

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

void ContactTracker3D::forgetSlot(int slot) {
  std::erase_if(previous_, [slot](const Touch& t) { return t.a == slot || t.b == slot; });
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
    }
  std::sort(previous_.begin(), previous_.end(), less);
}

void ContactTracker3D::deliver(Application& app) {
  if (delivering_) return;  // the events of a step are delivered once
  delivering_ = true;
  for (const std::vector<Event>* list : {&ends_, &begins_})
    for (size_t i = 0; i < list->size(); ++i) {
      deliverSide(app, (*list)[i], true);
      deliverSide(app, (*list)[i], false);
    }
  ends_.clear();
  begins_.clear();
  delivering_ = false;
}

void ContactTracker3D::deliverSide(Application& app, const Event& e, bool sideA) {
  const Ref<Collider3D>& self = sideA ? e.a : e.b;
  const Ref<Collider3D>& other = sideA ? e.b : e.a;
  if (!live(self) || !live(other)) return;
  SceneObject& owner = ownerOf(*self);
  const Ref<SceneObject> ownerRef(&owner);
  Collider3D& otherCollider = *other;
  Collision3D collision;
  collision.collider = &otherCollider;
  collision.rigidBody = otherCollider.attachedRigidBody();
  collision.point = e.point;
  collision.normal = sideA ? e.normal : -e.normal;
  collision.relativeVelocity = sideA ? e.relativeVelocity : -e.relativeVelocity;
  // Index walk: a handler may add components to the owner; they hear this contact as well.
  for (size_t k = 0; k < owner.componentCount(); ++k) {
    Component& c = owner.componentAt(k);
    if (!c.isActiveAndEnabled()) continue;
    const char* call = "";
    try {
      switch (e.kind) {
        case Kind::TriggerEnter: call = "onTriggerEnter3D"; c.onTriggerEnter3D(otherCollider); break;
        case Kind::TriggerExit: call = "onTriggerExit3D"; c.onTriggerExit3D(otherCollider); break;
        case Kind::CollisionEnter: call = "onCollisionEnter3D"; c.onCollisionEnter3D(collision); break;
        case Kind::CollisionExit: call = "onCollisionExit3D"; c.onCollisionExit3D(collision); break;
      }
    } catch (const std::exception& ex) {
      app.reportException(&c, call, ex);
    }
    if (!ownerRef || !live(self) || !live(other)) return;
  }
}

}  // namespace engine
