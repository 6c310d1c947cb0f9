#pragma once
// Physics2D: the 2D world (Box2D) behind RigidBody2D and the colliders. It steps in the
// application's fixed steps and keeps bodies and transforms in line:
//   before a step  bodies whose transform was changed by code (or re-parented) are moved to
//                  it, keeping their velocity; colliders follow changes of scale, parenting
//                  and of which rigid body carries them;
//   the step       velocity and position iterations below; contacts are only recorded;
//   after it       dynamic and kinematic bodies write their world position and z rotation to
//                  their transform (the transform's z is kept), then the contacts are handed out.
// Each scene load starts a fresh world (so runs replay bit for bit); bodies of objects kept
// across loads move into it.
//
// Contacts follow the rule of both worlds (engine/core/contact_delivery.h), delivered after
// each step in the order the world found them:
//   - a contact between a trigger and any collider is a trigger contact, one between two solid
//     colliders a collision; either begins only when at least one of the two bodies is dynamic
//     (kinematic-kinematic, kinematic-static and static-static pairs report nothing);
//   - onTriggerEnter2D/Exit2D take the other collider, onCollisionEnter2D/Exit2D a Collision2D;
//   - a begin is dropped when either collider has since left the world, been rebuilt, or its
//     object was deactivated or marked for destruction, including by a handler earlier in the
//     same delivery; the side that missed a begin gets no end for it either;
//   - a collider that leaves the world (disabled, deactivated, destroyed) ends its contacts at
//     once: the other side hears the end then. Changing a body's type or rebuilding a fixture
//     also ends its contacts; those ends are handed out after the next step (or with the
//     next collider to leave, whichever comes first).
//   - handlers may destroy, deactivate and create objects and change any physics setting; ends
//     that this causes are handed out in the same delivery, after the ones already queued.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/system.h"

class b2World;
class b2Body;
class b2Fixture;
class b2Contact;

namespace engine {

class Application;
class SceneObject;
class RigidBody2D;
class Collider2D;
struct Collision2D;

class Physics2D final : public System {
 public:
  // Box2D's recommended iteration counts: enough for stacks of a few bodies at 50 steps a
  // second, and what the stone shooter's loose bodies need.
  static constexpr int kVelocityIterations = 8;
  static constexpr int kPositionIterations = 3;

  explicit Physics2D(Vec2 gravity = Vec2(0.f, -9.81f));
  ~Physics2D() override;
  Physics2D(const Physics2D&) = delete;
  Physics2D& operator=(const Physics2D&) = delete;

  Vec2 gravity() const { return gravity_; }
  void setGravity(Vec2 gravity);

  // Bodies and touching contacts in the world, for tools and tests.
  int bodyCount() const;
  int touchingContactCount() const;

  void onFixedStep(Application& app, float dt) override;
  void onSceneUnloaded(Application& app) override;

 private:
  friend class RigidBody2D;
  friend class Collider2D;
  class Recorder;

  // One b2Body: a rigid body's, or the static body of a collider that no rigid body carries.
  struct BodySlot {
    b2Body* body = nullptr;
    Ref<RigidBody2D> rigid;   // empty for a collider's own body
    Ref<SceneObject> object;  // whose transform places the body
    Ref<SceneObject> parent;  // that object's parent when the body was last placed
    uint32_t placedVersion = 0;  // sum of the transform versions up the chain, then
    Vec2 writtenPosition{0.f};
    float writtenAngle = 0.f;
    bool used = false;
  };
  struct ColliderSlot {
    Ref<Collider2D> collider;
    b2Fixture* fixture = nullptr;
    int body = -1;     // slot of the body carrying the fixture
    int ownBody = -1;  // slot of the collider's own static body, when it has one
    uint32_t serial = 0;  // of the current fixture; contacts name fixtures by it
    Ref<SceneObject> parent;  // the collider object's parent when attached
    Vec3 builtScale{1.f};
    uint32_t builtRelativeVersion = 0;  // transform versions between the collider and its body
    bool stale = false;  // re-parented: the shape is rebuilt before the next step
    bool used = false;
  };
  struct ContactEvent {
    Ref<Collider2D> a, b;
    uint32_t serialA = 0, serialB = 0;
    bool begin = false;
    bool trigger = false;
    int pointCount = 0;
    Vec2 points[2]{};
    float separations[2]{};
    Vec2 normal{0.f};        // from a to b
    Vec2 relativeVelocity{0.f};  // b's velocity minus a's
  };
  struct Touch {
    uint32_t serialA, serialB;
    uint8_t entered;  // bit 0: a was told it began, bit 1: b was
  };

  // --- for the components
  void addBody(RigidBody2D& rb);
  void removeBody(RigidBody2D& rb);
  void bodyChanged(RigidBody2D& rb);  // type, mass, gravity scale or rotation lock
  void addCollider(Collider2D& c);
  void removeCollider(Collider2D& c);
  void colliderChanged(Collider2D& c);  // shape or trigger flag
  void materialChanged(Collider2D& c);  // friction or bounciness
  b2Body* bodyOf(const RigidBody2D& rb) const;
  bool hasFixture(const Collider2D& c) const;
  RigidBody2D* carrierOf(const Collider2D& c) const;

  // --- inside
  void makeWorld();
  int takeBodySlot();
  void createBody(BodySlot& s);
  void destroyBody(int slot);
  void applyMass(BodySlot& s);
  int resolveCarrier(Collider2D& c);
  void placeCollider(int colliderSlot);
  void attach(int colliderSlot, int bodySlot);
  void detach(int colliderSlot);
  void rebuildFixture(int colliderSlot);
  void reap();
  void syncBeforeStep();
  void writeBackAfterStep();
  void record(b2Contact& contact, bool begin);
  void deliver(Application& app);
  void deliverBegin(Application& app, const ContactEvent& e);
  void deliverEnd(Application& app, const ContactEvent& e);
  void send(Application& app, Collider2D& self, Collider2D& other, const ContactEvent& e, bool selfIsA, bool begin);
  bool isCurrent(const Collider2D& c, uint32_t serial) const;

  Vec2 gravity_;
  std::unique_ptr<Recorder> recorder_;
  std::unique_ptr<b2World> world_;
  std::vector<BodySlot> bodies_;
  std::vector<int> freeBodies_;
  std::vector<ColliderSlot> colliders_;
  std::vector<int> freeColliders_;
  std::vector<ContactEvent> events_;
  std::vector<Touch> touches_;
  uint32_t nextSerial_ = 1;
  bool delivering_ = false;
  uint64_t attachEpoch_ = 1;  // bumped whenever which body carries a collider may have changed
  uint64_t attachedEpoch_ = 0;
};

// Adds the Physics2D service to the application (once; later calls return the same one).
Physics2D& installPhysics2D(Application& app, Vec2 gravity = Vec2(0.f, -9.81f));

}  // namespace engine
