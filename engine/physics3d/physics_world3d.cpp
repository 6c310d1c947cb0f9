#include "engine/physics3d/physics_world3d.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/application.h"
#include "engine/physics3d/bullet_convert.h"

namespace engine {

namespace {

constexpr float kFixedStep = 0.02f;     // the step damping is converted for
constexpr float kMinExtent = 1e-4f;     // thinnest box half-extent and smallest sphere radius
constexpr float kMinMass = 1e-7f;
constexpr float kMaxRayDistance = 1e6f;  // keeps Bullet's bounding-box arithmetic finite
constexpr size_t kMaxSpares = 1024;      // Bullet bodies and shapes kept for reuse, of each kind

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Drag as RigidBody3D defines it (v /= 1 + dt * drag each step) in Bullet's damping terms
// (v *= (1 - d)^dt).
btScalar damping(float drag) {
  if (!(drag > 0.f) || !std::isfinite(drag)) return 0;
  const double d = 1.0 - std::pow(1.0 + kFixedStep * static_cast<double>(drag), -1.0 / kFixedStep);
  return static_cast<btScalar>(std::clamp(d, 0.0, 1.0));
}

btTransform poseOf(const Transform& t) { return btTransform(toBt(t.rotation()), toBt(t.position())); }

bool isIdentity(const btTransform& t) {
  return t.getOrigin().length2() < 1e-12f && t.getBasis() == btMatrix3x3::getIdentity();
}

// Bitwise, so a non-finite scale compares equal to itself and is not rebuilt every step.
bool sameScale(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }

bool samePose(const btTransform& a, const btTransform& b) {
  return a.getOrigin() == b.getOrigin() && a.getBasis() == b.getBasis();
}

}  // namespace

// Decides which broadphase pairs are looked at: the contact rules of the world.
class PhysicsWorld3D::PairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    return PhysicsWorld3D::filterPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                      static_cast<const btCollisionObject*>(p1->m_clientObject));
  }
};

PhysicsWorld3D::PhysicsWorld3D(Application& app) : app_(app), log_(app.log()) { makeBullet(); }

PhysicsWorld3D::~PhysicsWorld3D() {
  for (BodySlot& b : bodies_) {
    detach(b);
    if (RigidBody3D* rb = b.rb.get()) {
      rb->slot_ = -1;
      rb->physics_ = nullptr;
    }
  }
  for (ColliderSlot& c : colliders_) {
    detach(c);
    if (Collider3D* col = c.collider.get()) {
      col->slot_ = -1;
      col->physics_ = nullptr;
    }
  }
  bodies_.clear();
  colliders_.clear();
  bullet_.reset();
}

void PhysicsWorld3D::makeBullet() {
  bullet_ = std::make_unique<Bullet>();
  bullet_->filter = std::make_unique<PairFilter>();
  bullet_->world = std::make_unique<btDiscreteDynamicsWorld>(&bullet_->dispatcher, &bullet_->broadphase, &bullet_->solver,
                                                             &bullet_->config);
  bullet_->world->getPairCache()->setOverlapFilterCallback(bullet_->filter.get());
  bullet_->world->setGravity(toBt(gravity_));
}

PhysicsWorld3D::Stamp PhysicsWorld3D::stampOf(const SceneObject& o) {
  // Versions and identities of the whole parent chain: moving, rescaling or re-parenting any
  // ancestor changes `motion`; only re-parenting changes `chain`.
  Stamp s{1469598103934665603ull, 1469598103934665603ull};
  for (const Transform* t = &o.transform(); t; t = t->parent()) {
    const auto id = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(t));
    s.motion = (((s.motion ^ t->version()) * 1099511628211ull) ^ id) * 1099511628211ull;
    s.chain = (s.chain ^ id) * 1099511628211ull;
  }
  return s;
}

PhysicsWorld3D::Stamp PhysicsWorld3D::localStamp(const SceneObject& o, const SceneObject& bodyObject) {
  // As stampOf, over the objects from o up to the body's object, which is left out: for a
  // collider on the body's own object it never changes.
  Stamp s{1469598103934665603ull, 1469598103934665603ull};
  for (const SceneObject* p = &o; p && p != &bodyObject; p = p->parent()) {
    const Transform& t = p->transform();
    const auto id = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&t));
    s.motion = (((s.motion ^ t.version()) * 1099511628211ull) ^ id) * 1099511628211ull;
    s.chain = (s.chain ^ id) * 1099511628211ull;
  }
  return s;
}

// ---------------------------------------------------------------- registration

int PhysicsWorld3D::takeColliderSlot() {
  if (!freeColliders_.empty()) {
    const int s = freeColliders_.back();
    freeColliders_.pop_back();
    return s;
  }
  colliders_.emplace_back();
  return static_cast<int>(colliders_.size()) - 1;
}

int PhysicsWorld3D::takeBodySlot() {
  if (!freeBodies_.empty()) {
    const int s = freeBodies_.back();
    freeBodies_.pop_back();
    return s;
  }
  bodies_.emplace_back();
  return static_cast<int>(bodies_.size()) - 1;
}

int PhysicsWorld3D::resolveBody(const Collider3D& c) const {
  for (const SceneObject* o = &c.object(); o; o = o->parent()) {
    const RigidBody3D* rb = o->getComponent<RigidBody3D>();
    if (rb && rb->slot_ >= 0 && static_cast<size_t>(rb->slot_) < bodies_.size() && bodies_[static_cast<size_t>(rb->slot_)].rb.get() == rb)
      return rb->slot_;
  }
  return -1;
}

void PhysicsWorld3D::markBodyDirty(int body) {
  if (body < 0 || static_cast<size_t>(body) >= bodies_.size()) return;
  bodies_[static_cast<size_t>(body)].dirty = true;
  anyDirty_ = true;
}

void PhysicsWorld3D::addCollider(Collider3D& c) {
  if (c.slot_ >= 0) return;
  const int s = takeColliderSlot();
  ColliderSlot& cs = colliders_[static_cast<size_t>(s)];
  cs = ColliderSlot{};
  cs.collider = Ref<Collider3D>(&c);
  cs.sceneObject = &c.object();
  cs.serial = nextSerial_++;
  cs.used = true;
  cs.body = resolveBody(c);
  c.slot_ = s;
  c.stay_ = cs.serial;
  markBodyDirty(cs.body);
  anyDirty_ = true;
}

void PhysicsWorld3D::removeCollider(Collider3D& c) {
  const int s = c.slot_;
  c.slot_ = -1;
  c.stay_ = 0;
  if (s < 0 || static_cast<size_t>(s) >= colliders_.size()) return;
  ColliderSlot& cs = colliders_[static_cast<size_t>(s)];
  if (cs.body >= 0) {
    // Its shape may be part of the body's: take the body out before the shape goes.
    detach(bodies_[static_cast<size_t>(cs.body)]);
    markBodyDirty(cs.body);
  }
  detach(cs);
  // The other sides hear the ends now, while this collider is whole.
  tracker_.endSlot(c.app(), s, [this, s, &c](int slot) -> Collider3D* {
    if (slot == s) return &c;
    if (slot < 0 || static_cast<size_t>(slot) >= colliders_.size()) return nullptr;
    const ColliderSlot& o = colliders_[static_cast<size_t>(slot)];
    return o.used ? o.collider.get() : nullptr;
  });
  ColliderSlot& again = colliders_[static_cast<size_t>(s)];  // a handler may have added colliders
  retire(std::move(again.bulletShape));
  again = ColliderSlot{};
  freeColliders_.push_back(s);
}

void PhysicsWorld3D::colliderChanged(Collider3D& c) {
  if (c.slot_ < 0 || static_cast<size_t>(c.slot_) >= colliders_.size()) return;
  ColliderSlot& cs = colliders_[static_cast<size_t>(c.slot_)];
  cs.dirty = true;
  anyDirty_ = true;
  markBodyDirty(cs.body);
}

void PhysicsWorld3D::addBody(RigidBody3D& rb) {
  if (rb.slot_ >= 0) return;
  const int s = takeBodySlot();
  BodySlot& b = bodies_[static_cast<size_t>(s)];
  b.rb = Ref<RigidBody3D>(&rb);
  b.sceneObject = &rb.object();
  b.serial = nextSerial_++;
  b.used = true;
  b.dirty = true;
  rb.slot_ = s;
  anyDirty_ = true;
  // The colliders already in the world below the body may now belong to it.
  auto walk = [this](auto& self, const SceneObject& o) -> void {
    for (size_t i = 0; i < o.componentCount(); ++i)
      if (const auto* c = dynamic_cast<const Collider3D*>(&o.componentAt(i)); c && c->slot_ >= 0) toResolve_.push_back(c->slot_);
    for (size_t i = 0; i < o.childCount(); ++i) self(self, o.child(i));
  };
  walk(walk, rb.object());
}

void PhysicsWorld3D::removeBody(RigidBody3D& rb) {
  const int s = rb.slot_;
  rb.slot_ = -1;
  if (s < 0 || static_cast<size_t>(s) >= bodies_.size()) return;
  BodySlot& b = bodies_[static_cast<size_t>(s)];
  if (b.body && b.inWorld && b.dynamic) {
    rb.velocity_ = fromBt(b.body->getLinearVelocity());
    rb.angularVelocity_ = fromBt(b.body->getAngularVelocity());
  }
  detach(b);
  // Its colliders look for a body further up.
  for (size_t i = 0; i < colliders_.size(); ++i)
    if (ColliderSlot& c = colliders_[i]; c.used && c.body == s) {
      c.body = -1;
      c.dirty = true;
      toResolve_.push_back(static_cast<int>(i));
    }
  BodySlot fresh;
  std::swap(b, fresh);  // the old Bullet body goes with `fresh`, out of every world
  if (fresh.body && spareBodies_.size() < kMaxSpares) spareBodies_.push_back(std::move(fresh.body));
  // The slot's next body fills the same lists.
  b.members.swap(fresh.members);
  b.members.clear();
  b.followers.swap(fresh.followers);
  b.followers.clear();
  freeBodies_.push_back(s);
  anyDirty_ = true;
}

void PhysicsWorld3D::bodyChanged(RigidBody3D& rb) { markBodyDirty(rb.slot_); }

RigidBody3D* PhysicsWorld3D::bodyOf(const Collider3D& c) const {
  if (c.slot_ < 0 || static_cast<size_t>(c.slot_) >= colliders_.size()) return nullptr;
  const int b = colliders_[static_cast<size_t>(c.slot_)].body;
  return b >= 0 ? bodies_[static_cast<size_t>(b)].rb.get() : nullptr;
}

btRigidBody* PhysicsWorld3D::dynamicBody(const RigidBody3D& rb) const {
  if (rb.slot_ < 0 || static_cast<size_t>(rb.slot_) >= bodies_.size()) return nullptr;
  const BodySlot& b = bodies_[static_cast<size_t>(rb.slot_)];
  // A body waiting for a rebuild still moves as it did; the component's value counts then.
  return b.inWorld && b.dynamic && !b.dirty ? b.body.get() : nullptr;
}

void PhysicsWorld3D::pushVelocity(const RigidBody3D& rb) {
  if (btRigidBody* body = dynamicBody(rb)) {
    body->setLinearVelocity(toBt(rb.velocity_));
    body->setAngularVelocity(toBt(rb.angularVelocity_));
    body->activate(true);
  }
}

void PhysicsWorld3D::setGravity(const Vec3& g) {
  gravity_ = g;
  bullet_->world->setGravity(toBt(g));
  for (BodySlot& b : bodies_)
    if (b.used && b.inWorld && b.dynamic && b.rb && b.rb->useGravity_) b.body->setGravity(toBt(g));
}

// ---------------------------------------------------------------- building Bullet objects

void PhysicsWorld3D::detach(ColliderSlot& c) {
  if (c.object && c.object->getBroadphaseHandle()) bullet_->world->removeCollisionObject(c.object.get());
}

void PhysicsWorld3D::detach(BodySlot& b) {
  if (b.body && b.inWorld) bullet_->world->removeRigidBody(b.body.get());
  b.inWorld = false;
  for (int f : b.followers) detach(colliders_[static_cast<size_t>(f)]);
  // The compound may point at shapes about to be rebuilt; it is refilled on rebuild.
  if (b.compound)
    while (b.compound->getNumChildShapes() > 0) b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
  if (b.body) b.body->setCollisionShape(&emptyShape_);
}

void PhysicsWorld3D::buildShape(ColliderSlot& c) {
  Collider3D& col = *c.collider;
  const SceneObject& o = col.object();
  ColliderShape3D shape = col.shape();
  c.scale = glm::abs(o.transform().lossyScale());
  Vec3 scale = c.scale;
  if (!finite(scale)) {
    log_.error(fmt::format("{} on '{}': the object's scale is not finite; using 1", col.typeName(), o.path()));
    scale = Vec3(1.f);
  }
  c.trigger = col.isTrigger();
  c.shape = shape;
  if (shape.kind == ColliderShape3D::Kind::Box) {
    if (!finite(shape.size)) {
      log_.error(fmt::format("BoxCollider3D on '{}': size is not finite; using 1", o.path()));
      shape.size = Vec3(1.f);
    }
    const Vec3 half = glm::max(glm::abs(shape.size) * scale * 0.5f, Vec3(kMinExtent));
    retire(std::move(c.bulletShape));
    c.bulletShape = remade(spareBoxes_, toBt(half));
  } else {
    if (!std::isfinite(shape.radius)) {
      log_.error(fmt::format("SphereCollider3D on '{}': radius is not finite; using 0.5", o.path()));
      shape.radius = 0.5f;
    }
    const float r = std::max(std::abs(shape.radius) * std::max({scale.x, scale.y, scale.z}), kMinExtent);
    retire(std::move(c.bulletShape));
    c.bulletShape = remade(spareSpheres_, btScalar(r));
  }
  c.bulletShape->setUserIndex(-1);
}

size_t PhysicsWorld3D::keptRoom() const {
  return colliders_.capacity() + bodies_.capacity() + freeColliders_.capacity() + freeBodies_.capacity() + toResolve_.capacity() +
         spareBodies_.capacity() + spareBoxes_.capacity() + spareSpheres_.capacity() + tracker_.room();
}

template <class T, class Arg>
std::unique_ptr<T> PhysicsWorld3D::remade(std::vector<std::unique_ptr<T>>& spares, const Arg& arg) {
  if (spares.empty()) return std::make_unique<T>(arg);
  // A new object in the kept one's memory: it starts as one just allocated would.
  std::unique_ptr<T> kept = std::move(spares.back());
  spares.pop_back();
  T* place = kept.release();
  place->~T();
  return std::unique_ptr<T>(new (place) T(arg));
}

void PhysicsWorld3D::retire(std::unique_ptr<btConvexInternalShape> shape) {
  if (!shape) return;
  // Only boxes and spheres are made (buildShape).
  if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE && spareBoxes_.size() < kMaxSpares)
    spareBoxes_.emplace_back(static_cast<btBoxShape*>(shape.release()));
  else if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE && spareSpheres_.size() < kMaxSpares)
    spareSpheres_.emplace_back(static_cast<btSphereShape*>(shape.release()));
}

btTransform PhysicsWorld3D::worldPose(const ColliderSlot& c) const {
  const Collider3D& col = *c.collider;
  const Transform& t = col.object().transform();
  return btTransform(toBt(t.rotation()), toBt(t.transformPoint(col.offset())));
}

btTransform PhysicsWorld3D::relativePose(const ColliderSlot& c, const SceneObject& bodyObject) const {
  const Collider3D& col = *c.collider;
  // On the body's own object the offset is exact, so a centred collider stays the body's
  // shape however far the body is moved.
  if (&col.object() == &bodyObject)
    return btTransform(btQuaternion::getIdentity(), toBt(bodyObject.transform().lossyScale() * col.offset()));
  return poseOf(bodyObject.transform()).inverse() * worldPose(c);
}

void PhysicsWorld3D::rebuildStatic(int slot) {
  ColliderSlot& c = colliders_[static_cast<size_t>(slot)];
  c.dirty = false;
  detach(c);
  buildShape(c);
  c.pose = worldPose(c);
  c.stamp = stampOf(c.collider->object());
  c.child = -1;
  if (!c.object) c.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *c.object;
  o.setCollisionShape(c.bulletShape.get());
  o.setWorldTransform(c.pose);
  o.setInterpolationWorldTransform(c.pose);
  o.setUserIndex(slot);
  o.setUserIndex2(static_cast<int>(Holder::Static));
  setFilterCode(o, -1, c.trigger, false, false);
  o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | (c.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
  bullet_->world->addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

void PhysicsWorld3D::rebuildBody(int slot) {
  BodySlot& b = bodies_[static_cast<size_t>(slot)];
  b.dirty = false;
  ++bodyBuilds_;
  RigidBody3D& rb = *b.rb;
  const SceneObject& owner = rb.object();
  if (b.body && b.inWorld && b.dynamic) {
    rb.velocity_ = fromBt(b.body->getLinearVelocity());
    rb.angularVelocity_ = fromBt(b.body->getAngularVelocity());
  }
  detach(b);
  const btTransform bodyWorld = poseOf(owner.transform());

  b.members.clear();
  b.followers.clear();
  bool anySolid = false;
  for (size_t i = 0; i < colliders_.size(); ++i) {
    ColliderSlot& c = colliders_[i];
    if (!c.used || c.body != slot) continue;
    detach(c);
    if (c.dirty || !c.bulletShape) buildShape(c);
    c.dirty = false;
    c.pose = relativePose(c, owner);
    c.stamp = stampOf(*c.sceneObject);
    c.local = localStamp(*c.sceneObject, owner);
    c.child = -1;
    anySolid = anySolid || !c.trigger;
  }
  for (size_t i = 0; i < colliders_.size(); ++i) {
    const ColliderSlot& c = colliders_[i];
    if (!c.used || c.body != slot) continue;
    (!anySolid || !c.trigger ? b.members : b.followers).push_back(static_cast<int>(i));
  }
  b.triggerBody = !anySolid && !b.members.empty();
  b.dynamic = !rb.isKinematic_;
  b.direct = false;

  btCollisionShape* shape = &emptyShape_;
  if (b.members.size() == 1) {
    ColliderSlot& only = colliders_[static_cast<size_t>(b.members[0])];
    if (&only.collider->object() == &owner && isIdentity(only.pose)) {
      b.direct = true;
      shape = only.bulletShape.get();
    }
  }
  if (!b.direct && !b.members.empty()) {
    if (!b.compound) b.compound = std::make_unique<btCompoundShape>();
    for (size_t k = 0; k < b.members.size(); ++k) {
      ColliderSlot& c = colliders_[static_cast<size_t>(b.members[k])];
      c.child = static_cast<int>(k);
      b.compound->addChildShape(c.pose, c.bulletShape.get());
    }
    shape = b.compound.get();
  }

  float mass = rb.mass_;
  if (!(mass > 0.f) || !std::isfinite(mass)) {
    if (b.dynamic) log_.error(fmt::format("RigidBody3D on '{}': mass {} is not positive; using {}", owner.path(), mass, kMinMass));
    mass = kMinMass;
  }
  btVector3 inertia(0, 0, 0);
  if (b.dynamic) {
    if (b.members.empty())
      inertia = btVector3(0.1f, 0.1f, 0.1f) * mass;  // a unit sphere's, so a bare body still turns sensibly
    else
      shape->calculateLocalInertia(mass, inertia);
  }
  if (!b.body) {
    btRigidBody::btRigidBodyConstructionInfo info(b.dynamic ? mass : 0.f, nullptr, shape, inertia);
    b.body = remade(spareBodies_, info);
  } else {
    b.body->setCollisionShape(shape);
    b.body->setMassProps(b.dynamic ? mass : 0.f, inertia);
  }
  btRigidBody& body = *b.body;
  int flags = body.getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (!b.dynamic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (b.triggerBody) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  body.setCollisionFlags(flags);
  body.setFlags((body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY) | (rb.useGravity_ ? 0 : BT_DISABLE_WORLD_GRAVITY));
  body.setDamping(damping(rb.drag_), damping(rb.angularDrag_));
  body.setUserIndex(slot);
  body.setUserIndex2(static_cast<int>(Holder::Body));
  setFilterCode(body, slot, b.triggerBody, b.dynamic, b.members.empty());
  body.setWorldTransform(bodyWorld);
  body.setInterpolationWorldTransform(bodyWorld);
  const btVector3 v = b.dynamic ? toBt(rb.velocity_) : btVector3(0, 0, 0);
  const btVector3 w = b.dynamic ? toBt(rb.angularVelocity_) : btVector3(0, 0, 0);
  body.setLinearVelocity(v);
  body.setAngularVelocity(w);
  body.setInterpolationLinearVelocity(v);
  body.setInterpolationAngularVelocity(w);
  body.clearForces();
  body.updateInertiaTensor();
  body.forceActivationState(DISABLE_DEACTIVATION);
  bullet_->world->addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  body.setGravity(b.dynamic && rb.useGravity_ ? toBt(gravity_) : btVector3(0, 0, 0));
  b.inWorld = true;

  for (int f : b.followers) {
    ColliderSlot& c = colliders_[static_cast<size_t>(f)];
    if (!c.object) c.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.bulletShape.get());
    o.setUserIndex(f);
    o.setUserIndex2(static_cast<int>(Holder::Follower));
    setFilterCode(o, slot, c.trigger, b.dynamic, false);
    o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    o.forceActivationState(DISABLE_DEACTIVATION);
    o.setWorldTransform(bodyWorld * c.pose);
    o.setInterpolationWorldTransform(bodyWorld * c.pose);
    bullet_->world->addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  }
  b.stamp = stampOf(owner);
}

void PhysicsWorld3D::placeFollowers(BodySlot& b) {
  const btTransform& bodyWorld = b.body->getWorldTransform();
  for (int f : b.followers) {
    ColliderSlot& c = colliders_[static_cast<size_t>(f)];
    c.object->setWorldTransform(bodyWorld * c.pose);
  }
  aabbsStale_ = true;
}

void PhysicsWorld3D::teleport(BodySlot& b) {
  // For a kinematic body the previous place stays the interpolation start, so Bullet derives
  // the speed at which it pushes dynamic bodies from the move.
  const btTransform to = poseOf(b.sceneObject->transform());
  b.body->setWorldTransform(to);
  if (b.dynamic) {
    b.body->setInterpolationWorldTransform(to);
    b.body->updateInertiaTensor();
  }
  b.body->activate(true);
  aabbsStale_ = true;
}

void PhysicsWorld3D::resolve(ColliderSlot& c) {
  if (!c.used || !c.collider) return;
  const int nb = resolveBody(*c.collider);
  if (nb == c.body) return;
  markBodyDirty(c.body);
  c.body = nb;
  c.dirty = true;
  markBodyDirty(nb);
  anyDirty_ = true;
}

void PhysicsWorld3D::sync(bool forQuery) {
  if (topologyDirty_) {
    topologyDirty_ = false;
    for (ColliderSlot& c : colliders_) resolve(c);
  } else {
    for (int slot : toResolve_)
      if (static_cast<size_t>(slot) < colliders_.size()) resolve(colliders_[static_cast<size_t>(slot)]);
  }
  toResolve_.clear();
  // Where the bodies' objects stand now; a body moved by code is teleported below.
  for (BodySlot& b : bodies_)
    if (b.used) b.seen = stampOf(*b.sceneObject);
  // Colliders whose transforms moved by code (or through a parent).
  for (size_t i = 0; i < colliders_.size(); ++i) {
    ColliderSlot& c = colliders_[i];
    if (!c.used || !c.collider) continue;
    const SceneObject& o = *c.sceneObject;
    if (c.dirty) {
      // Rebuilt below; one new or moved to another place in the tree since it was last built
      // may belong to another body now.
      if (stampOf(o).chain != c.stamp.chain) resolve(c);
      continue;
    }
    if (c.body < 0) {
      const Stamp s = stampOf(o);
      if (s.motion == c.stamp.motion) continue;
      const int nb = s.chain == c.stamp.chain ? -1 : resolveBody(*c.collider);
      if (nb >= 0 || !sameScale(glm::abs(o.transform().lossyScale()), c.scale)) {  // under a body now, or rescaled
        c.body = nb;
        c.dirty = true;
        markBodyDirty(nb);
        anyDirty_ = true;
        continue;
      }
      c.stamp = s;
      c.pose = worldPose(c);
      if (c.object) c.object->setWorldTransform(c.pose);
      aabbsStale_ = true;
      continue;
    }
    // Under a body only the chain from the collider's object up to the body's can move or be
    // re-parented apart from the body (re-parenting above the body leaves the nearest body as
    // it is); a move of the body's object or above may still have changed the scale.
    BodySlot& b = bodies_[static_cast<size_t>(c.body)];
    const Stamp local = localStamp(o, *b.sceneObject);
    const bool localMoved = local.motion != c.local.motion;
    if (!localMoved && b.seen.motion == b.scaleChecked) continue;
    const int nb = local.chain == c.local.chain ? c.body : resolveBody(*c.collider);
    if (nb != c.body || !sameScale(glm::abs(o.transform().lossyScale()), c.scale)) {  // re-parented or rescaled
      markBodyDirty(c.body);
      c.body = nb;
      c.dirty = true;
      markBodyDirty(nb);
      anyDirty_ = true;
      continue;
    }
    // On the body's own object the offset follows only the centre and the scale, which are
    // handled above and by colliderChanged; a body being rebuilt takes every pose afresh.
    if (!localMoved || b.dirty) continue;
    c.local = local;
    const btTransform rel = relativePose(c, *b.sceneObject);
    if (samePose(rel, c.pose)) continue;
    c.pose = rel;
    if (c.child >= 0 && b.compound) {
      b.compound->updateChildTransform(c.child, rel, true);
      aabbsStale_ = true;
    } else if (b.direct && !isIdentity(rel) && std::find(b.members.begin(), b.members.end(), static_cast<int>(i)) != b.members.end()) {
      markBodyDirty(c.body);  // no longer centred on the body: needs a compound
    }
    // A follower only needs its new offset, which placeFollowers applies below; rebuilding the
    // body for it would happen on every move of the body, as the offset picks up rounding.
  }
  for (BodySlot& b : bodies_) b.scaleChecked = b.seen.motion;
  if (anyDirty_) {
    anyDirty_ = false;
    for (BodySlot& b : bodies_)
      if (b.used && b.dirty) detach(b);
    for (size_t i = 0; i < colliders_.size(); ++i)
      if (colliders_[i].used && colliders_[i].dirty && colliders_[i].body < 0) rebuildStatic(static_cast<int>(i));
    for (size_t i = 0; i < bodies_.size(); ++i)
      if (bodies_[i].used && bodies_[i].dirty) rebuildBody(static_cast<int>(i));
  }
  // Bodies whose transforms moved by code (sync calls no game code, so `seen` still holds).
  for (BodySlot& b : bodies_) {
    if (!b.used || !b.inWorld) continue;
    if (b.seen.motion != b.stamp.motion) {
      b.stamp = b.seen;
      teleport(b);
    }
    if (!b.followers.empty()) placeFollowers(b);
  }
  // A step refreshes every bounding box itself; queries need them current now.
  if (forQuery && aabbsStale_) {
    bullet_->world->updateAabbs();
    aabbsStale_ = false;
  }
}

void PhysicsWorld3D::reset() {
  for (BodySlot& b : bodies_) {
    if (b.body && b.inWorld && b.dynamic && b.rb) {
      b.rb->velocity_ = fromBt(b.body->getLinearVelocity());
      b.rb->angularVelocity_ = fromBt(b.body->getAngularVelocity());
    }
    detach(b);
    b.body.reset();
    b.compound.reset();
  }
  for (ColliderSlot& c : colliders_) {
    detach(c);
    c.object.reset();
  }
  bullet_.reset();
  makeBullet();

  // Renumber the survivors in the order they entered, so a fresh world is built in the same
  // order whatever came and went before.
  auto order = [](const auto& slots) {
    std::vector<int> idx;
    for (size_t i = 0; i < slots.size(); ++i)
      if (slots[i].used) idx.push_back(static_cast<int>(i));
    std::sort(idx.begin(), idx.end(), [&](int x, int y) { return slots[static_cast<size_t>(x)].serial < slots[static_cast<size_t>(y)].serial; });
    return idx;
  };
  const std::vector<int> bodyOrder = order(bodies_), colliderOrder = order(colliders_);
  std::vector<int> newBody(bodies_.size(), -1), newCollider(colliders_.size(), -1);
  std::vector<BodySlot> bodies;
  for (int old : bodyOrder) {
    newBody[static_cast<size_t>(old)] = static_cast<int>(bodies.size());
    bodies.push_back(std::move(bodies_[static_cast<size_t>(old)]));
  }
  std::vector<ColliderSlot> colliders;
  for (int old : colliderOrder) {
    newCollider[static_cast<size_t>(old)] = static_cast<int>(colliders.size());
    colliders.push_back(std::move(colliders_[static_cast<size_t>(old)]));
  }
  bodies_ = std::move(bodies);
  colliders_ = std::move(colliders);
  freeBodies_.clear();
  freeColliders_.clear();
  for (size_t i = 0; i < bodies_.size(); ++i) {
    BodySlot& b = bodies_[i];
    b.dirty = true;
    b.inWorld = false;
    b.members.clear();
    b.followers.clear();
    if (RigidBody3D* rb = b.rb.get()) rb->slot_ = static_cast<int>(i);
  }
  for (size_t i = 0; i < colliders_.size(); ++i) {
    ColliderSlot& c = colliders_[i];
    c.dirty = true;
    c.body = c.body >= 0 ? newBody[static_cast<size_t>(c.body)] : -1;
    if (Collider3D* col = c.collider.get()) col->slot_ = static_cast<int>(i);
  }
  tracker_.renumber(newCollider);
  anyDirty_ = true;
  topologyDirty_ = true;
}

// ---------------------------------------------------------------- stepping and contacts

uint32_t PhysicsWorld3D::filterCode(int body, bool trigger, bool dynamic, bool empty) {
  return (static_cast<uint32_t>(body + 1) << 3) | (trigger ? kFilterTrigger : 0u) | (dynamic ? kFilterDynamic : 0u) |
         (empty ? kFilterEmpty : 0u);
}

void PhysicsWorld3D::setFilterCode(btCollisionObject& o, int body, bool trigger, bool dynamic, bool empty) {
  o.setUserIndex3(static_cast<int>(filterCode(body, trigger, dynamic, empty)));
}

bool PhysicsWorld3D::filterPair(const btCollisionObject* a, const btCollisionObject* b) {
  // A Bullet object made but never built by this world still carries Bullet's -1: every bit
  // set, so it counts as empty and touches nothing.
  const auto x = static_cast<uint32_t>(a->getUserIndex3()), y = static_cast<uint32_t>(b->getUserIndex3());
  if ((x | y) & kFilterEmpty) return false;
  const uint32_t bx = x >> 3, by = y >> 3;            // body slot + 1, 0 for none
  if (bx != 0 && bx == by) return false;              // parts of one body
  if (bx == 0 && by == 0) return false;               // two static colliders
  if ((x | y) & kFilterTrigger) return true;          // any body kind may enter a trigger
  return ((x | y) & kFilterDynamic) != 0;             // solids: something must move freely
}

int PhysicsWorld3D::colliderAt(const btCollisionObject* o, int childIndex) const {
  const int slot = o->getUserIndex();
  if (static_cast<Holder>(o->getUserIndex2()) != Holder::Body)
    return slot >= 0 && static_cast<size_t>(slot) < colliders_.size() && colliders_[static_cast<size_t>(slot)].used ? slot : -1;
  if (slot < 0 || static_cast<size_t>(slot) >= bodies_.size()) return -1;
  const BodySlot& b = bodies_[static_cast<size_t>(slot)];
  if (b.members.empty()) return -1;
  if (b.direct || childIndex < 0) return b.members.front();
  return static_cast<size_t>(childIndex) < b.members.size() ? b.members[static_cast<size_t>(childIndex)] : -1;
}

Vec3 PhysicsWorld3D::velocityOfSlot(int collider) const {
  const int body = colliders_[static_cast<size_t>(collider)].body;
  if (body < 0) return Vec3(0.f);
  const BodySlot& b = bodies_[static_cast<size_t>(body)];
  if (!b.body) return Vec3(0.f);
  // A kinematic body's speed is what Bullet derived from its move in this step.
  return fromBt(b.dynamic ? b.velocityBefore : b.body->getLinearVelocity());
}

void PhysicsWorld3D::writeBack() {
  for (BodySlot& b : bodies_) {
    if (!b.used || !b.inWorld || !b.dynamic) continue;
    Transform& t = b.sceneObject->transform();
    const btTransform& pose = b.body->getWorldTransform();
    t.setPosition(fromBt(pose.getOrigin()));
    t.setRotation(fromBt(pose.getRotation()));
    // The step moved the body, not its scale: the scales checked before it still hold. The
    // colliders' own stamps leave the body's object out, so the step changed none of them.
    const Stamp s = stampOf(*b.sceneObject);
    if (b.scaleChecked == b.stamp.motion) b.scaleChecked = s.motion;
    b.stamp = s;
  }
}

void PhysicsWorld3D::collectTouches() {
  tracker_.beginStep();
  btDispatcher& d = *bullet_->world->getDispatcher();
  const int manifolds = d.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold& m = *d.getManifoldByIndexInternal(i);
    const int points = m.getNumContacts();
    for (int p = 0; p < points; ++p) {
      const btManifoldPoint& pt = m.getContactPoint(p);
      const int a = colliderAt(m.getBody0(), pt.m_index0);
      const int b = colliderAt(m.getBody1(), pt.m_index1);
      if (a < 0 || b < 0 || a == b) continue;
      const bool trigger = colliders_[static_cast<size_t>(a)].trigger || colliders_[static_cast<size_t>(b)].trigger;
      // Solid contacts count within Bullet's contact margin, so resting bodies stay in
      // contact; trigger volumes count once they actually overlap.
      if (trigger && pt.getDistance() > 0) continue;
      ContactTracker3D::Touch t;
      t.a = a;
      t.b = b;
      t.trigger = trigger;
      t.point = fromBt(pt.getPositionWorldOnB());
      t.normal = fromBt(pt.m_normalWorldOnB);
      t.relativeVelocity = velocityOfSlot(b) - velocityOfSlot(a);
      tracker_.add(t);
    }
  }
  tracker_.finishStep([this](int slot) -> Collider3D* {
    return slot >= 0 && static_cast<size_t>(slot) < colliders_.size() ? colliders_[static_cast<size_t>(slot)].collider.get() : nullptr;
  });
}

void PhysicsWorld3D::step(float dt) {
  if (stepping_) throw std::logic_error("PhysicsWorld3D::step called while the world steps");
  sync(false);
  for (BodySlot& b : bodies_)
    if (b.used && b.body) b.velocityBefore = b.body->getLinearVelocity();
  stepping_ = true;
  bullet_->world->stepSimulation(dt, 0, dt);
  stepping_ = false;
  aabbsStale_ = true;  // bodies moved after the step's collision pass
  writeBack();
  collectTouches();
}

// ---------------------------------------------------------------- queries

std::optional<RaycastHit3D> PhysicsWorld3D::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                                                    TriggerQuery triggers) {
  if (!finite(origin) || !finite(direction) || !(maxDistance >= 0.f)) return std::nullopt;
  const float length = glm::length(direction);
  if (!(length > 1e-12f) || !std::isfinite(length)) return std::nullopt;
  sync(true);
  const float distance = std::min(maxDistance, kMaxRayDistance);
  const Vec3 dir = direction / length;
  const btVector3 from = toBt(origin), to = toBt(origin + dir * distance);

  struct Closest : btCollisionWorld::RayResultCallback {
    const PhysicsWorld3D& world;
    LayerMask mask;
    bool hitTriggers;
    int collider = -1;
    btVector3 normal{0, 0, 0};
    Closest(const PhysicsWorld3D& w, LayerMask m, bool t) : world(w), mask(m), hitTriggers(t) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      // Compound parts report their index as the "triangle" of the local shape info.
      const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      const int c = world.colliderAt(r.m_collisionObject, child);
      if (c < 0 || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
      const ColliderSlot& cs = world.colliders_[static_cast<size_t>(c)];
      const Collider3D* col = cs.collider.get();
      if (!col || (cs.trigger && !hitTriggers) || !layerInMask(col->object().layer(), mask)) return m_closestHitFraction;
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
      collider = c;
      normal = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      return r.m_hitFraction;
    }
  } cb(*this, mask, triggers == TriggerQuery::Hit);
  bullet_->world->rayTest(from, to, cb);
  if (cb.collider < 0) return std::nullopt;
  const ColliderSlot& cs = colliders_[static_cast<size_t>(cb.collider)];
  RaycastHit3D hit;
  hit.collider = cs.collider.get();
  hit.rigidBody = cs.body >= 0 ? bodies_[static_cast<size_t>(cs.body)].rb.get() : nullptr;
  hit.object = hit.rigidBody ? &hit.rigidBody->object() : &hit.collider->object();
  hit.distance = cb.m_closestHitFraction * distance;
  hit.point = origin + dir * hit.distance;
  const Vec3 n = fromBt(cb.normal);
  hit.normal = glm::dot(n, n) > 1e-12f ? glm::normalize(n) : -dir;  // a ray starting inside a shape
  return hit;
}

std::vector<Collider3D*> PhysicsWorld3D::overlapSphere(const Vec3& center, float radius, LayerMask mask) {
  std::vector<Collider3D*> out;
  if (!finite(center) || !(radius >= 0.f) || !std::isfinite(radius)) return out;
  sync(true);
  btSphereShape sphere(std::max(radius, kMinExtent));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));

  struct Found : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld3D& world;
    const btCollisionObject* probe;
    std::vector<int> slots;
    Found(const PhysicsWorld3D& w, const btCollisionObject* p) : world(w), probe(p) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      if (cp.getDistance() > 0) return 0;
      const bool probeFirst = w0->getCollisionObject() == probe;
      const int c = world.colliderAt(probeFirst ? w1->getCollisionObject() : w0->getCollisionObject(), probeFirst ? index1 : index0);
      if (c >= 0) slots.push_back(c);
      return 0;
    }
  } found(*this, &probe);
  bullet_->world->contactTest(&probe, found);

  std::vector<int>& slots = found.slots;
  std::sort(slots.begin(), slots.end());
  slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
  std::sort(slots.begin(), slots.end(), [this](int x, int y) {
    return colliders_[static_cast<size_t>(x)].serial < colliders_[static_cast<size_t>(y)].serial;
  });
  for (int s : slots)
    if (Collider3D* c = colliders_[static_cast<size_t>(s)].collider.get())
      if (layerInMask(c->object().layer(), mask)) out.push_back(c);
  return out;
}

void PhysicsWorld3D::addExplosionForce(RigidBody3D& rb, float power, const Vec3& centre, float radius, float upwardsModifier) {
  if (!std::isfinite(power) || !finite(centre) || !std::isfinite(radius) || !std::isfinite(upwardsModifier)) {
    log_.error(fmt::format("addExplosionForce on '{}': power, centre, radius and upward modifier must be finite", rb.object().path()));
    return;
  }
  if (radius < 0.f) {
    log_.error(fmt::format("addExplosionForce on '{}': radius {} is negative", rb.object().path(), radius));
    return;
  }
  sync(true);
  btRigidBody* body = dynamicBody(rb);
  if (!body) return;
  const BodySlot& b = bodies_[static_cast<size_t>(rb.slot_)];
  const btTransform& bodyWorld = body->getWorldTransform();
  const btVector3 c = toBt(centre);

  // Distance from the centre to the nearest point of the body's colliders.
  float nearest = std::numeric_limits<float>::infinity();
  for (const std::vector<int>* list : {&b.members, &b.followers})
    for (int ci : *list) {
      const ColliderSlot& cs = colliders_[static_cast<size_t>(ci)];
      const btTransform pose = bodyWorld * cs.pose;
      float d = 0.f;
      if (cs.shape.kind == ColliderShape3D::Kind::Box) {
        const btVector3 half = static_cast<const btBoxShape&>(*cs.bulletShape).getHalfExtentsWithMargin();
        btVector3 local = pose.invXform(c);
        local.setMax(-half);
        local.setMin(half);
        d = (pose * local - c).length();
      } else {
        const float r = static_cast<const btSphereShape&>(*cs.bulletShape).getRadius();
        d = std::max(0.f, (pose.getOrigin() - c).length() - r);
      }
      nearest = std::min(nearest, d);
    }
  if (!std::isfinite(nearest)) nearest = (bodyWorld.getOrigin() - c).length();
  if (radius > 0.f && nearest >= radius) return;
  const float falloff = radius > 0.f ? 1.f - nearest / radius : 1.f;

  const btVector3 from = c - btVector3(0, upwardsModifier, 0);
  btVector3 dir = bodyWorld.getOrigin() - from;
  dir = dir.length2() > 1e-12f ? dir.normalized() : btVector3(0, 1, 0);
  body->applyCentralImpulse(dir * (power * falloff));
  body->activate(true);
}

}  // namespace engine
