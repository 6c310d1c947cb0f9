/*
 * Keeps a Box2D world in step with the scene. Rigid bodies and colliders register into numbered
 * slots, and each collider is placed on the nearest registered body at or above its object, or on
 * a static body of its own. A fixed step brings changed transforms into the world, steps it,
 * writes moved bodies back and then calls the contact handlers. Contacts are queued while Box2D
 * works and handed out afterwards; a serial given to each built fixture tells outdated events from
 * current ones.
 */
#include "engine/physics2d/physics2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/contact_delivery.h"
#include "engine/physics2d/checks2d.h"
#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/collision2d.h"
#include "engine/physics2d/rigid_body2d.h"

namespace engine {

namespace {

// Room for the contacts of a busy step; the buffers grow past it only if a step needs more.
constexpr size_t kReservedEvents = 1024;
constexpr size_t kReservedTouches = 512;

b2BodyType toB2(BodyType2D t) {
  switch (t) {
    case BodyType2D::Kinematic: return b2_kinematicBody;
    case BodyType2D::Static: return b2_staticBody;
    // Dynamic leaves the switch for the return below, which also covers a value outside the enum.
    case BodyType2D::Dynamic: break;
  }
  return b2_dynamicBody;
}

Vec2 toVec(const b2Vec2& v) { return Vec2(v.x, v.y); }

// Sum of the transform versions from o up to (not including) stop. Versions only grow, so any
// local change along the chain changes the sum; re-parenting is checked separately.
uint32_t chainVersion(const SceneObject& o, const SceneObject* stop = nullptr) {
  uint32_t v = 0;
  for (const SceneObject* p = &o; p && p != stop; p = p->parent()) v += p->transform().version();
  return v;
}

// An address may be reused after its object dies, so a matching non-null pointer counts only while
// the reference is alive.
bool sameObject(const Ref<SceneObject>& ref, const SceneObject* o) { return ref.rawUnchecked() == o && (o == nullptr || ref.alive()); }

// Transforms give degrees and Box2D wants radians; only the turn about z matters in 2D.
float worldAngle(const Transform& t) { return glm::radians(t.eulerAngles().z); }

// A collider takes part in contacts while it is in play: active, enabled and not on its way out.
bool receptive(const Collider2D& c) { return c.isActiveAndEnabled() && !c.isDestroying() && !c.object().isDestroying(); }

}  // namespace

// Records Box2D's contact begins and ends; nothing is called back during the step itself.
class Physics2D::Recorder final : public b2ContactListener {
 public:
  explicit Recorder(Physics2D& physics) : physics_(physics) {}
  void BeginContact(b2Contact* contact) override { physics_.record(*contact, true); }
  void EndContact(b2Contact* contact) override { physics_.record(*contact, false); }

 private:
  Physics2D& physics_;
};

Physics2D::Physics2D(Vec2 gravity) : gravity_(gravity), recorder_(std::make_unique<Recorder>(*this)) {
  physics2d_detail::requireFinite("2D gravity", gravity);
  events_.reserve(kReservedEvents);
  touches_.reserve(kReservedTouches);
  makeWorld();
}

Physics2D::~Physics2D() {
  // The application's scenes go before its services, so normally nothing is registered here;
  // any component still pointing at this world is told it is gone.
  for (ColliderSlot& s : colliders_)
    if (Collider2D* c = s.collider.get()) {
      c->physics_ = nullptr;
      c->slot_ = -1;
    }
  for (BodySlot& s : bodies_)
    if (RigidBody2D* rb = s.rigid.get()) {
      rb->physics_ = nullptr;
      rb->slot_ = -1;
    }
  // Unhooked first, so nothing can be recorded into this object while the world goes away.
  world_->SetContactListener(nullptr);
  world_.reset();
}

void Physics2D::makeWorld() {
  world_ = std::make_unique<b2World>(b2Vec2(gravity_.x, gravity_.y));
  world_->SetContactListener(recorder_.get());
}

void Physics2D::setGravity(Vec2 gravity) {
  physics2d_detail::requireFinite("2D gravity", gravity);
  gravity_ = gravity;
  world_->SetGravity(b2Vec2(gravity.x, gravity.y));
  // Box2D leaves sleeping bodies out of the step, so without this a resting body would ignore the
  // new gravity.
  for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

int Physics2D::bodyCount() const { return world_->GetBodyCount(); }

int Physics2D::touchingContactCount() const {
  int n = 0;
  // Box2D's list also holds pairs whose bounding boxes overlap while their shapes do not touch.
  for (const b2Contact* c = world_->GetContactList(); c; c = c->GetNext()) n += c->IsTouching() ? 1 : 0;
  return n;
}

// ---------------------------------------------------------------- bodies

int Physics2D::takeBodySlot() {
  // Prefers a freed slot and grows the vector otherwise. Growth can move every BodySlot, so take
  // references after this call, not before.
  int index;
  if (!freeBodies_.empty()) {
    index = freeBodies_.back();
    freeBodies_.pop_back();
  } else {
    index = static_cast<int>(bodies_.size());
    bodies_.emplace_back();
  }
  bodies_[static_cast<size_t>(index)] = BodySlot{};
  bodies_[static_cast<size_t>(index)].used = true;
  return index;
}

// Builds the Box2D body from the object's transform and, if there is one, its rigid body's stored
// settings; a slot without a rigid body becomes static. The slot's object must be alive.
void Physics2D::createBody(BodySlot& s) {
  SceneObject& o = *s.object;
  const Transform& t = o.transform();
  const Vec3 p = t.position();
  b2BodyDef def;
  def.position.Set(p.x, p.y);
  def.angle = worldAngle(t);
  def.type = b2_staticBody;
  if (RigidBody2D* rb = s.rigid.get()) {
    def.type = toB2(rb->type_);
    def.linearVelocity.Set(rb->velocity_.x, rb->velocity_.y);
    def.angularVelocity = glm::radians(rb->angularVelocity_);
    def.gravityScale = rb->gravityScale_;
    def.fixedRotation = rb->freezeRotation_;
  }
  s.body = world_->CreateBody(&def);
  s.parent = Ref<SceneObject>(o.parent());
  // Version, parent and written pose record what body and transform agree on now. syncBeforeStep
  // and writeBackAfterStep compare against them to see which side has moved since.
  s.placedVersion = chainVersion(o);
  s.writtenPosition = Vec2(def.position.x, def.position.y);
  s.writtenAngle = def.angle;
  applyMass(s);
}

// Detach the colliders on this body first: Box2D destroys a body's fixtures with it, and their
// slots would keep dangling pointers.
void Physics2D::destroyBody(int slot) {
  BodySlot& s = bodies_[static_cast<size_t>(slot)];
  if (s.body) world_->DestroyBody(s.body);
  s = BodySlot{};
  freeBodies_.push_back(slot);
}

// Box2D recomputes a body's mass from its fixtures when one is added or removed, and on a change
// of type or fixed rotation, so this has to run again after each of those.
void Physics2D::applyMass(BodySlot& s) {
  const RigidBody2D* rb = s.rigid.get();
  if (!rb || !s.body || s.body->GetType() != b2_dynamicBody) return;
  // Fixtures have density 1; scale what their shapes give to the mass the body asks for.
  s.body->ResetMassData();
  b2MassData md;
  s.body->GetMassData(&md);
  const float centre = b2Dot(md.center, md.center);
  // Box2D gives inertia about the body's origin, but only the part about the centre of mass scales
  // with mass. Shapes of mass 2 with inertia 5 and a squared centre distance of 1 have 3 about the
  // centre; for a mass of 4 that becomes 3 * 2 + 4 * 1 = 10.
  if (md.mass > 0.f && md.I > 0.f) md.I = (md.I - md.mass * centre) * (rb->mass_ / md.mass) + rb->mass_ * centre;
  md.mass = rb->mass_;
  s.body->SetMassData(&md);
}

void Physics2D::addBody(RigidBody2D& rb) {
  if (rb.slot_ >= 0) return;
  const int index = takeBodySlot();
  BodySlot& s = bodies_[static_cast<size_t>(index)];
  s.rigid = Ref<RigidBody2D>(&rb);
  s.object = Ref<SceneObject>(&rb.object());
  createBody(s);
  // Set before the loop below, because resolveCarrier accepts a body only once it has both this
  // world and a slot.
  rb.physics_ = this;
  rb.slot_ = index;
  // Colliders on the object and below it may move onto the new body; nothing else can.
  SceneObject& root = rb.object();
  for (size_t i = 0; i < colliders_.size(); ++i) {
    const Collider2D* c = colliders_[i].collider.get();
    if (c && (&c->object() == &root || c->object().isChildOf(root))) placeCollider(static_cast<int>(i));
  }
}

void Physics2D::removeBody(RigidBody2D& rb) {
  if (rb.slot_ < 0) return;
  const int index = rb.slot_;
  BodySlot& s = bodies_[static_cast<size_t>(index)];
  if (s.body) {
    // The velocities go back to the component in its own units, degrees for the angular one, so a
    // later createBody can start from them.
    rb.velocity_ = toVec(s.body->GetLinearVelocity());
    rb.angularVelocity_ = glm::degrees(s.body->GetAngularVelocity());
  }
  // Fixtures go first, one by one, so that their contacts end while both sides are known.
  for (size_t i = 0; i < colliders_.size(); ++i)
    if (colliders_[i].used && colliders_[i].body == index) detach(static_cast<int>(i));
  destroyBody(index);
  // Cleared before colliders are placed again, or resolveCarrier would hand them back to the body
  // just destroyed.
  rb.physics_ = nullptr;
  rb.slot_ = -1;
  // Colliders it carried fall back to a body further up, or to bodies of their own.
  for (size_t i = 0; i < colliders_.size(); ++i)
    if (colliders_[i].used && colliders_[i].body < 0) placeCollider(static_cast<int>(i));
}

void Physics2D::bodyChanged(RigidBody2D& rb) {
  if (rb.slot_ < 0) return;
  BodySlot& s = bodies_[static_cast<size_t>(rb.slot_)];
  if (!s.body || world_->IsLocked()) return;
  const b2BodyType type = toB2(rb.type_);
  if (s.body->GetType() != type) {
    s.body->SetType(type);  // ends its contacts now; the ones still touching begin in the next step
    if (type != b2_staticBody) {
      // Box2D zeroes the velocities of a body made static, so one that changes to a moving type is
      // given the component's stored values.
      s.body->SetLinearVelocity(b2Vec2(rb.velocity_.x, rb.velocity_.y));
      s.body->SetAngularVelocity(glm::radians(rb.angularVelocity_));
    }
  }
  s.body->SetGravityScale(rb.gravityScale_);
  if (s.body->IsFixedRotation() != rb.freezeRotation_) s.body->SetFixedRotation(rb.freezeRotation_);
  // Comes after the type and rotation changes, both of which make Box2D reset the mass.
  applyMass(s);
  s.body->SetAwake(true);
}

b2Body* Physics2D::bodyOf(const RigidBody2D& rb) const {
  if (rb.slot_ < 0 || static_cast<size_t>(rb.slot_) >= bodies_.size()) return nullptr;
  return bodies_[static_cast<size_t>(rb.slot_)].body;
}

// ---------------------------------------------------------------- colliders

void Physics2D::addCollider(Collider2D& c) {
  // A collider that already has a slot is left alone, so adding it twice does not make a second
  // fixture.
  if (c.slot_ >= 0) return;
  int index;
  if (!freeColliders_.empty()) {
    index = freeColliders_.back();
    freeColliders_.pop_back();
  } else {
    index = static_cast<int>(colliders_.size());
    colliders_.emplace_back();
  }
  ColliderSlot& s = colliders_[static_cast<size_t>(index)];
  s = ColliderSlot{};
  s.used = true;
  s.collider = Ref<Collider2D>(&c);
  c.physics_ = this;
  c.slot_ = index;
  placeCollider(index);
}

void Physics2D::removeCollider(Collider2D& c) {
  if (c.slot_ < 0) return;
  const int index = c.slot_;
  // Must come before the slot is cleared: Box2D reports the ended contacts from inside this call,
  // and record looks up both colliders and their serials by slot.
  detach(index);
  ColliderSlot& s = colliders_[static_cast<size_t>(index)];
  if (s.ownBody >= 0) destroyBody(s.ownBody);
  s = ColliderSlot{};
  freeColliders_.push_back(index);
  c.physics_ = nullptr;
  c.slot_ = -1;
  // Its contacts ended as its fixture went: the other sides hear it now, while it is whole
  // (and with it whatever else is queued).
  deliver(c.app());
}

// Climbs from the collider's object to the root and returns the slot of the first rigid body
// registered in this world, or -1. A body without a slot here is passed over and the search goes
// on upwards.
int Physics2D::resolveCarrier(Collider2D& c) {
  for (SceneObject* o = &c.object(); o; o = o->parent())
    for (size_t i = 0; i < o->componentCount(); ++i)
      if (auto* rb = dynamic_cast<RigidBody2D*>(&o->componentAt(i)); rb && rb->physics_ == this && rb->slot_ >= 0) return rb->slot_;
  return -1;
}

// Puts a collider on the body it belongs to now, and may be called at any time to bring it up to
// date. A collider already in the right place keeps its fixture and with it its contacts.
void Physics2D::placeCollider(int index) {
  Collider2D* c = colliders_[static_cast<size_t>(index)].collider.get();
  if (!c) return;
  const int carrier = resolveCarrier(*c);
  ColliderSlot& s = colliders_[static_cast<size_t>(index)];
  if (carrier >= 0) {
    if (s.body == carrier && s.fixture) return;
    // Leaves the old body before a static body of its own is destroyed, so the fixture is not
    // freed along with that body.
    detach(index);
    if (s.ownBody >= 0) {
      destroyBody(s.ownBody);
      s.ownBody = -1;
    }
    attach(index, carrier);
    return;
  }
  if (s.ownBody >= 0 && s.body == s.ownBody && s.fixture) return;
  detach(index);
  if (s.ownBody < 0) {
    // This may grow bodies_ but not colliders_, so s stays valid.
    const int own = takeBodySlot();
    BodySlot& b = bodies_[static_cast<size_t>(own)];
    b.object = Ref<SceneObject>(&c->object());
    createBody(b);
    s.ownBody = own;
  }
  attach(index, s.ownBody);
}

void Physics2D::attach(int colliderSlot, int bodySlot) {
  colliders_[static_cast<size_t>(colliderSlot)].body = bodySlot;
  rebuildFixture(colliderSlot);
}

void Physics2D::detach(int colliderSlot) {
  ColliderSlot& s = colliders_[static_cast<size_t>(colliderSlot)];
  if (s.fixture && s.body >= 0) {
    BodySlot& b = bodies_[static_cast<size_t>(s.body)];
    if (b.body) {
      b.body->DestroyFixture(s.fixture);  // reports the end of its contacts
      s.fixture = nullptr;
      // The remaining fixtures now give a different mass and centre, so the requested mass is set
      // again.
      applyMass(b);
    }
  }
  s.fixture = nullptr;
  s.body = -1;
}

// Replaces the fixture with one built from the current settings and transforms. Does nothing while
// the world is locked, which it is during a step, or when the collider has no body.
void Physics2D::rebuildFixture(int colliderSlot) {
  ColliderSlot& s = colliders_[static_cast<size_t>(colliderSlot)];
  Collider2D* c = s.collider.get();
  if (!c || s.body < 0 || world_->IsLocked()) return;
  BodySlot& b = bodies_[static_cast<size_t>(s.body)];
  SceneObject* carrierObject = b.object.get();
  if (!b.body || !carrierObject) return;
  if (s.fixture) {
    b.body->DestroyFixture(s.fixture);  // reports the end of its contacts under the old serial
    s.fixture = nullptr;
  }

  SceneObject& own = c->object();
  const Transform& t = own.transform();
  const Vec3 scale = t.lossyScale();
  ColliderFrame2D frame;
  frame.scale = Vec2(std::abs(scale.x), std::abs(scale.y));
  if (carrierObject == &own) {
    // The offset keeps the sign of the scale while the size uses its absolute value: scale (-2, 1)
    // with offset (1, 0) puts a shape of scale (2, 1) at (-2, 0).
    frame.center = c->offset_ * Vec2(scale.x, scale.y);
  } else {
    // A collider on a child of its body: its place in the body's frame.
    const Transform& bt = carrierObject->transform();
    const Vec3 centre = t.transformPoint(Vec3(c->offset_, 0.f));
    const Vec3 origin = bt.position();
    const float bodyAngle = worldAngle(bt);
    const float cs = std::cos(bodyAngle), sn = std::sin(bodyAngle);
    const Vec2 d(centre.x - origin.x, centre.y - origin.y);
    // Turns the world offset back by the body's angle. With the body at (1, 0) turned 90 degrees
    // and the collider's centre at (1, 2), d is (0, 2) and the result is (2, 0). The body's scale
    // is not divided out, because a Box2D body has none.
    frame.center = Vec2(cs * d.x + sn * d.y, -sn * d.x + cs * d.y);
    frame.angle = worldAngle(t) - bodyAngle;
  }

  b2FixtureDef def;
  def.density = 1.f;
  def.friction = c->friction_;
  def.restitution = c->bounciness_;
  def.isSensor = c->isTrigger_;
  // Slot plus one, so that 0 can mean a fixture without a collider; record subtracts the one
  // again.
  def.userData.pointer = static_cast<uintptr_t>(colliderSlot) + 1;
  // A new number for each build, so events of the previous fixture no longer match. 0 is skipped
  // when the counter wraps.
  s.serial = nextSerial_++;
  if (nextSerial_ == 0) nextSerial_ = 1;
  s.fixture = c->createFixture(*b.body, def, frame);
  // These record what the fixture was built from; syncBeforeStep rebuilds it when one of them no
  // longer matches.
  s.builtScale = scale;
  s.builtRelativeVersion = chainVersion(own, carrierObject);
  s.parent = Ref<SceneObject>(own.parent());
  s.stale = false;
  applyMass(b);
  // A sleeping body would not look for the new shape's contacts.
  b.body->SetAwake(true);
}

void Physics2D::colliderChanged(Collider2D& c) {
  if (c.slot_ < 0) return;
  const ColliderSlot& s = colliders_[static_cast<size_t>(c.slot_)];
  if (s.body >= 0) rebuildFixture(c.slot_);
}

void Physics2D::materialChanged(Collider2D& c) {
  if (c.slot_ < 0) return;
  ColliderSlot& s = colliders_[static_cast<size_t>(c.slot_)];
  if (!s.fixture) return;
  s.fixture->SetFriction(c.friction_);
  s.fixture->SetRestitution(c.bounciness_);
  // Contacts mix the two materials when they are made; touching ones are told again.
  for (b2ContactEdge* e = s.fixture->GetBody()->GetContactList(); e; e = e->next)
    if (e->contact->GetFixtureA() == s.fixture || e->contact->GetFixtureB() == s.fixture) {
      // Friction 0.4 against 0.9 mixes to 0.6; without the reset a touching pair would keep its
      // old mix.
      e->contact->ResetFriction();
      e->contact->ResetRestitution();
    }
}

bool Physics2D::hasFixture(const Collider2D& c) const {
  return c.slot_ >= 0 && static_cast<size_t>(c.slot_) < colliders_.size() && colliders_[static_cast<size_t>(c.slot_)].fixture;
}

RigidBody2D* Physics2D::carrierOf(const Collider2D& c) const {
  if (c.slot_ < 0 || static_cast<size_t>(c.slot_) >= colliders_.size()) return nullptr;
  const int b = colliders_[static_cast<size_t>(c.slot_)].body;
  // A collider on a static body of its own has a slot without a rigid body, which gives nullptr
  // here.
  return b >= 0 ? bodies_[static_cast<size_t>(b)].rigid.get() : nullptr;
}

// An event taken from fixture serial 7 fails this test once the collider has been rebuilt as 8,
// even though the collider itself is still alive.
bool Physics2D::isCurrent(const Collider2D& c, uint32_t serial) const {
  if (c.physics_ != this || c.slot_ < 0) return false;
  const ColliderSlot& s = colliders_[static_cast<size_t>(c.slot_)];
  return s.fixture && s.serial == serial;
}

// ---------------------------------------------------------------- the step

void Physics2D::reap() {
  // Components leave through onDisable; this only catches one that vanished without it.
  for (size_t i = 0; i < colliders_.size(); ++i) {
    ColliderSlot& s = colliders_[i];
    if (!s.used || s.collider.alive()) continue;
    detach(static_cast<int>(i));
    if (s.ownBody >= 0) destroyBody(s.ownBody);
    s = ColliderSlot{};
    freeColliders_.push_back(static_cast<int>(i));
  }
  for (size_t i = 0; i < bodies_.size(); ++i) {
    BodySlot& s = bodies_[i];
    // Slots that never held a rigid body, the static ones made by placeCollider, are not judged by
    // a missing one.
    if (!s.used || !s.rigid.token() || s.rigid.alive()) continue;
    for (size_t k = 0; k < colliders_.size(); ++k)
      if (colliders_[k].used && colliders_[k].body == static_cast<int>(i)) detach(static_cast<int>(k));
    destroyBody(static_cast<int>(i));
    // Makes syncBeforeStep find new places for the colliders just detached.
    ++attachEpoch_;
  }
}

// Brings the world up to date with the scene. Carriers are settled first, because the shape check
// at the end compares each collider with the body it is on by then.
void Physics2D::syncBeforeStep() {
  reap();
  // Re-parenting may hand a collider to another body.
  for (ColliderSlot& s : colliders_) {
    const Collider2D* c = s.collider.get();
    if (!c || sameObject(s.parent, c->object().parent())) continue;
    s.parent = Ref<SceneObject>(c->object().parent());
    // placeCollider returns early when the carrier is still the same, yet the place under it may
    // differ; the flag forces the rebuild further down.
    s.stale = true;
    ++attachEpoch_;
  }
  for (BodySlot& s : bodies_)
    if (s.used && s.rigid.alive() && !sameObject(s.parent, s.object.rawUnchecked()->parent())) ++attachEpoch_;
  if (attachEpoch_ != attachedEpoch_) {
    attachedEpoch_ = attachEpoch_;
    for (size_t i = 0; i < colliders_.size(); ++i)
      if (colliders_[i].used) placeCollider(static_cast<int>(i));
  }

  // Transforms moved by code take their bodies with them; velocities stay.
  for (BodySlot& s : bodies_) {
    SceneObject* o = s.object.get();
    if (!s.used || !s.body || !o) continue;
    const uint32_t version = chainVersion(*o);
    // An unchanged sum and parent mean nobody has moved the object since the last write, so the
    // body keeps its simulated pose.
    if (version == s.placedVersion && sameObject(s.parent, o->parent())) continue;
    const Transform& t = o->transform();
    const Vec3 p = t.position();
    const float angle = worldAngle(t);
    s.body->SetTransform(b2Vec2(p.x, p.y), angle);
    s.body->SetAwake(true);
    s.placedVersion = version;
    s.parent = Ref<SceneObject>(o->parent());
    s.writtenPosition = Vec2(p.x, p.y);
    s.writtenAngle = angle;
  }

  // Shapes follow their object's scale and, on a child of the body, its place under it.
  for (size_t i = 0; i < colliders_.size(); ++i) {
    ColliderSlot& s = colliders_[i];
    const Collider2D* c = s.collider.get();
    if (!c || !s.fixture || s.body < 0) continue;
    const SceneObject& own = c->object();
    const SceneObject* carrier = bodies_[static_cast<size_t>(s.body)].object.rawUnchecked();
    // A collider on the body's own object moves with the body and needs no rebuild; one on a child
    // does as soon as its place below the carrier changes.
    const bool moved = carrier != &own && chainVersion(own, carrier) != s.builtRelativeVersion;
    if (s.stale || moved || own.transform().lossyScale() != s.builtScale) rebuildFixture(static_cast<int>(i));
  }
}

// Copies simulated poses to the transforms and then renews placedVersion. Without that renewal the
// next sync would take the step's own movement for a change made by code.
void Physics2D::writeBackAfterStep() {
  for (BodySlot& s : bodies_) {
    RigidBody2D* rb = s.rigid.get();
    if (!s.used || !rb || !s.body || s.body->GetType() == b2_staticBody) continue;
    const b2Vec2 p = s.body->GetPosition();
    const float angle = s.body->GetAngle();
    Transform& t = rb->transform();
    // A body that did not move is not written, so the transform of a resting object stays
    // untouched.
    if (p.x != s.writtenPosition.x || p.y != s.writtenPosition.y) {
      // Only x and y are simulated; the object keeps its depth.
      t.setPosition(Vec3(p.x, p.y, t.position().z));
      s.writtenPosition = Vec2(p.x, p.y);
    }
    if (angle != s.writtenAngle) {
      Vec3 euler = t.eulerAngles();
      euler.z = glm::degrees(angle);
      t.setEulerAngles(euler);
      s.writtenAngle = angle;
    }
  }
  // Written after all bodies moved: a body's write may move another body's object.
  for (BodySlot& s : bodies_)
    if (const SceneObject* o = s.object.get(); s.used && o) s.placedVersion = chainVersion(*o);
}

void Physics2D::onFixedStep(Application& app, float dt) {
  syncBeforeStep();
  world_->Step(dt, kVelocityIterations, kPositionIterations);
  // Precedes delivery, so handlers see the positions after the step, and the world is no longer
  // locked when they change it.
  writeBackAfterStep();
  deliver(app);
}

void Physics2D::onSceneUnloaded(Application&) {
  // The old scene's components have left already; what remains belongs to objects kept
  // across loads. They carry on, with their velocities, in a fresh world.
  reap();
  for (BodySlot& s : bodies_) {
    if (RigidBody2D* rb = s.rigid.get(); rb && s.body) {
      rb->velocity_ = toVec(s.body->GetLinearVelocity());
      rb->angularVelocity_ = glm::degrees(s.body->GetAngularVelocity());
    }
    // Pointers are just dropped: replacing the world in makeWorld frees every body and fixture in
    // it.
    s.body = nullptr;
  }
  for (ColliderSlot& s : colliders_) {
    s.fixture = nullptr;
    // ownBody is kept, so a collider without a rigid body finds its static body, created again
    // below.
    s.body = -1;
  }
  // Contacts of the old world are forgotten without exit calls; pairs that still touch begin anew
  // in the next step.
  events_.clear();
  touches_.clear();
  world_->SetContactListener(nullptr);
  makeWorld();
  for (BodySlot& s : bodies_)
    if (s.used && s.object.alive()) createBody(s);
  for (size_t i = 0; i < colliders_.size(); ++i)
    if (colliders_[i].used) placeCollider(static_cast<int>(i));
  // Everything has just been placed, so the next sync need not do it again.
  attachedEpoch_ = attachEpoch_;
}

// ---------------------------------------------------------------- contacts

void Physics2D::record(b2Contact& contact, bool begin) {
  b2Fixture* fa = contact.GetFixtureA();
  b2Fixture* fb = contact.GetFixtureB();
  const uintptr_t ia = fa->GetUserData().pointer, ib = fb->GetUserData().pointer;
  if (ia == 0 || ib == 0 || ia > colliders_.size() || ib > colliders_.size()) return;
  const ColliderSlot& sa = colliders_[ia - 1];
  const ColliderSlot& sb = colliders_[ib - 1];
  ContactEvent e;
  e.a = sa.collider;
  e.b = sb.collider;
  e.serialA = sa.serial;
  e.serialB = sb.serial;
  e.begin = begin;
  e.trigger = fa->IsSensor() || fb->IsSensor();
  // Points and velocities must be read now, before the solver goes on to change the velocities. A
  // trigger contact has none of this to report.
  if (begin && !e.trigger) {
    b2WorldManifold wm;
    contact.GetWorldManifold(&wm);
    e.pointCount = std::clamp(contact.GetManifold()->pointCount, 0, 2);
    for (int i = 0; i < e.pointCount; ++i) {
      e.points[i] = toVec(wm.points[i]);
      e.separations[i] = wm.separations[i];
    }
    e.normal = toVec(wm.normal);
    const b2Body* bodyA = fa->GetBody();
    const b2Body* bodyB = fb->GetBody();
    const b2Vec2 at = e.pointCount > 0 ? wm.points[0] : bodyA->GetWorldCenter();
    // With A moving at (3, 0) and B at rest this is (-3, 0), which is what A receives; send
    // negates it for B.
    e.relativeVelocity = toVec(bodyB->GetLinearVelocityFromWorldPoint(at) - bodyA->GetLinearVelocityFromWorldPoint(at));
  }
  events_.push_back(std::move(e));
}

void Physics2D::deliver(Application& app) {
  // A handler that removes a collider gets here again. Returning keeps the events in order and
  // stops the inner call from clearing the queue under the outer loop.
  if (delivering_) return;  // the walk in progress hands out what handlers add
  delivering_ = true;
  // Index walk over copies: handlers may end contacts, which appends to the buffer.
  for (size_t i = 0; i < events_.size(); ++i) {
    const ContactEvent e = events_[i];
    if (e.begin)
      deliverBegin(app, e);
    else
      deliverEnd(app, e);
  }
  events_.clear();
  delivering_ = false;
}

void Physics2D::deliverBegin(Application& app, const ContactEvent& e) {
  // Asked again between the two sends, because the first handler may disable, destroy or rebuild
  // either collider.
  auto inPlay = [&] {
    const Collider2D* a = e.a.get();
    const Collider2D* b = e.b.get();
    return a && b && isCurrent(*a, e.serialA) && isCurrent(*b, e.serialB) && receptive(*a) && receptive(*b);
  };
  if (!inPlay()) return;
  // Bit 1 means a was told, bit 2 that b was told: 3 is both, 1 is a alone. deliverEnd uses it to
  // send an exit only to a side that had its enter.
  uint8_t entered = 1;
  send(app, *e.a, *e.b, e, true, true);
  if (inPlay()) {
    send(app, *e.b, *e.a, e, false, true);
    entered |= 2;
  }
  // An end caused by the handlers above is queued behind this event, so the entry exists by the
  // time that end is delivered.
  touches_.push_back({e.serialA, e.serialB, entered});
}

void Physics2D::deliverEnd(Application& app, const ContactEvent& e) {
  auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.serialA == e.serialA && t.serialB == e.serialB; });
  // The begin was not delivered or has been forgotten, so nobody is owed an exit.
  if (it == touches_.end()) return;
  const uint8_t entered = it->entered;
  *it = touches_.back();
  // Swap and pop: the order of touches_ does not matter.
  touches_.pop_back();
  // The receiver must still be in play, but the other side need only be alive, so a collider that
  // is being disabled can still be named to its partner. The references are tested again for b,
  // since a's handler may have destroyed one.
  if ((entered & 1) && e.a && e.b && receptive(*e.a)) send(app, *e.a, *e.b, e, true, false);
  if ((entered & 2) && e.a && e.b && receptive(*e.b)) send(app, *e.b, *e.a, e, false, false);
}

void Physics2D::send(Application& app, Collider2D& self, Collider2D& other, const ContactEvent& e, bool selfIsA, bool begin) {
  Collision2D collision;
  // Trigger handlers receive just the other collider, so the collision stays empty for them.
  if (!e.trigger) {
    collision.collider = &other;
    collision.ownCollider = &self;
    collision.rigidBody = other.attachedRigidBody();
    if (begin) {
      // e's normal and velocity are b's view of a: turn them to the receiver's.
      const float toSelf = selfIsA ? -1.f : 1.f;
      collision.relativeVelocity = selfIsA ? e.relativeVelocity : -e.relativeVelocity;
      collision.contactCount = e.pointCount;
      for (int i = 0; i < e.pointCount; ++i)
        collision.contacts[static_cast<size_t>(i)] = ContactPoint2D{e.points[i], toSelf * e.normal, e.separations[i]};
    }
  }
  const char* call = e.trigger ? (begin ? "onTriggerEnter2D" : "onTriggerExit2D") : (begin ? "onCollisionEnter2D" : "onCollisionExit2D");
  RigidBody2D* rb = self.attachedRigidBody();
  deliverContact(app, self.object(), rb ? &rb->object() : nullptr, call, begin, [&] { return receptive(other); },
                 [&](Component& c) {
                   if (e.trigger) {
                     if (begin)
                       c.onTriggerEnter2D(other);
                     else
                       c.onTriggerExit2D(other);
                   } else {
                     if (begin)
                       c.onCollisionEnter2D(collision);
                     else
                       c.onCollisionExit2D(collision);
                   }
                 });
}

Physics2D& installPhysics2D(Application& app, Vec2 gravity) {
  // An existing service keeps its own gravity; the argument counts only when a new one is made.
  if (Physics2D* existing = app.find<Physics2D>()) return *existing;
  return app.emplace<Physics2D>(gravity);
}

}  // namespace engine
