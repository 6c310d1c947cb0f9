#pragma once
// PhysicsWorld3D: the Bullet world behind Physics3D and the bookkeeping that ties its objects
// to the components.
//
// Layout in Bullet terms:
//   - a RigidBody3D is one btRigidBody whose shape holds its solid colliders (the collider's
//     own shape when it is alone and centred on the body's object, else a compound); when all
//     of its colliders are triggers the body's shape holds them and the body has no contact
//     response;
//   - the trigger colliders of a body that also has solid ones are collision objects of their
//     own, placed from the body before every step and query;
//   - a collider without a body is a static collision object.
// The broadphase filter decides which pairs are looked at (see contact rules in physics3d.h),
// so kinematic-kinematic and kinematic-static trigger pairs are kept; it reads only the code
// each Bullet object carries (filterCode), never the records. Every Bullet object
// carries the slot of its record, never a pointer to a component; records hold Refs.
//
// Components register and unregister from their enable/disable calls and report changes;
// the world rebuilds what changed in sync(), which runs before each step and each query and
// never calls game code. Contacts are delivered by the caller after step().

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics3d/collider3d.h"
#include "engine/physics3d/contact_tracker3d.h"
#include "engine/physics3d/raycast_hit3d.h"
#include "engine/physics3d/rigid_body3d.h"

namespace engine {

class Application;
class Log;

class PhysicsWorld3D {
 public:
  explicit PhysicsWorld3D(Application& app);
  ~PhysicsWorld3D();
  PhysicsWorld3D(const PhysicsWorld3D&) = delete;
  PhysicsWorld3D& operator=(const PhysicsWorld3D&) = delete;

  // --- called by the components (slot_ is theirs to hold, ours to assign)
  void addCollider(Collider3D& c);
  void removeCollider(Collider3D& c);
  void colliderChanged(Collider3D& c);
  void addBody(RigidBody3D& rb);
  void removeBody(RigidBody3D& rb);
  void bodyChanged(RigidBody3D& rb);
  RigidBody3D* bodyOf(const Collider3D& c) const;
  // The Bullet body of a rigid body while the world moves it (dynamic and in the world).
  btRigidBody* dynamicBody(const RigidBody3D& rb) const;
  // Applies the velocities kept by the component to its Bullet body, if there is one.
  void pushVelocity(const RigidBody3D& rb);

  // --- the world
  Vec3 gravity() const { return gravity_; }
  void setGravity(const Vec3& g);
  // Brings Bullet up to date with the components and transforms; for a query, also the
  // bounding boxes (a step refreshes them itself).
  void sync(bool forQuery = true);
  // sync, one step of dt, dynamic bodies written back, touching pairs handed to the tracker.
  void step(float dt);
  ContactTracker3D& contacts() { return tracker_; }
  // Drops the Bullet world and builds a fresh one from the registered components.
  void reset();

  // --- queries (they sync first)
  std::optional<RaycastHit3D> raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                                      TriggerQuery triggers);
  std::vector<Collider3D*> overlapSphere(const Vec3& center, float radius, LayerMask mask);
  void addExplosionForce(RigidBody3D& body, float power, const Vec3& centre, float radius, float upwardsModifier);

  // For tests and benchmarks: how many collision objects the Bullet world holds.
  int bulletObjectCount() const { return bullet_ ? bullet_->world->getNumCollisionObjects() : 0; }
  // For tests and benchmarks: how many times a body has been built (or rebuilt) in Bullet.
  uint64_t bodyBuildCount() const { return bodyBuilds_; }
  // For benchmarks: the room of the lists the world keeps from step to step (slots, free
  // slots, kept Bullet objects, touching pairs); it grows only when the world holds more than
  // ever before, and a step that leaves it as it was allocates nothing for them.
  size_t keptRoom() const;

 private:
  enum class Holder : int { Static = 0, Body = 1, Follower = 2 };
  struct Stamp {
    uint64_t motion = 0, chain = 0;
  };

  struct ColliderSlot {
    Ref<Collider3D> collider;
    const SceneObject* sceneObject = nullptr;  // the collider's, while the slot is used
    uint64_t serial = 0;  // entry order, for stable query results and rebuilds
    bool used = false;
    bool dirty = true;    // shape or holder must be rebuilt
    bool trigger = false;
    int body = -1;        // body slot, -1 for static
    int child = -1;       // index in the body's compound shape
    ColliderShape3D shape;
    Vec3 scale{1.f};      // the object's (absolute) lossy scale the Bullet shape was built for
    Stamp stamp;          // of the transform chain when the pose was last taken (a static collider's) or built
    Stamp local;          // localStamp when the pose relative to the body was last taken
    btTransform pose = btTransform::getIdentity();  // relative to the body; world pose if static
    std::unique_ptr<btConvexInternalShape> bulletShape;
    std::unique_ptr<btCollisionObject> object;  // static colliders and followers only
  };
  struct BodySlot {
    Ref<RigidBody3D> rb;
    SceneObject* sceneObject = nullptr;  // the body's, while the slot is used
    uint64_t serial = 0;
    bool used = false;
    bool dirty = true;
    bool dynamic = false;
    bool triggerBody = false;
    bool direct = false;  // the single member's shape is the body's shape
    Stamp stamp;          // of the object's transform chain when the body was last placed from it or wrote it
    Stamp seen;           // of the chain at the start of this sync
    uint64_t scaleChecked = 0;  // the chain's motion when the scales of its colliders were last compared
    btVector3 velocityBefore{0, 0, 0};  // at the start of the last step: the speed of impact
    std::vector<int> members, followers;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    bool inWorld = false;
  };
  struct Bullet {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btOverlapFilterCallback> filter;  // outlives the world that calls it
    std::unique_ptr<btDiscreteDynamicsWorld> world;
  };
  class PairFilter;

  static Stamp stampOf(const SceneObject& o);
  // stampOf for the transforms between a collider's object and its body's object, which is
  // left out: it says whether the collider moved or was re-parented apart from its body.
  static Stamp localStamp(const SceneObject& o, const SceneObject& bodyObject);
  void makeBullet();
  int takeColliderSlot();
  int takeBodySlot();
  int resolveBody(const Collider3D& c) const;
  // Points the collider at the body it now belongs to, marking both bodies for a rebuild.
  void resolve(ColliderSlot& c);
  void markBodyDirty(int body);
  void detach(ColliderSlot& c);
  void detach(BodySlot& b);
  void buildShape(ColliderSlot& c);
  // Bodies and shapes no longer used are kept (up to a bound) and made again in place, so
  // objects that come and go every frame cost Bullet no allocation.
  template <class T, class Arg>
  static std::unique_ptr<T> remade(std::vector<std::unique_ptr<T>>& spares, const Arg& arg);
  void retire(std::unique_ptr<btConvexInternalShape> shape);
  btTransform worldPose(const ColliderSlot& c) const;
  btTransform relativePose(const ColliderSlot& c, const SceneObject& bodyObject) const;
  void rebuildStatic(int slot);
  void rebuildBody(int slot);
  void placeFollowers(BodySlot& b);
  void teleport(BodySlot& b);
  void writeBack();
  void collectTouches();
  int colliderAt(const btCollisionObject* o, int childIndex) const;
  Vec3 velocityOfSlot(int collider) const;
  // The contact rules read one number per Bullet object, its user index 3, written whenever the
  // object is (re)built and never changed while it is in the world: the body slot + 1 (0 for a
  // static collider) above three bits, trigger, dynamic, and empty (a body without colliders).
  static constexpr uint32_t kFilterEmpty = 1, kFilterTrigger = 2, kFilterDynamic = 4;
  static uint32_t filterCode(int body, bool trigger, bool dynamic, bool empty);
  static void setFilterCode(btCollisionObject& o, int body, bool trigger, bool dynamic, bool empty);
  static bool filterPair(const btCollisionObject* a, const btCollisionObject* b);

  Application& app_;
  Log& log_;
  Vec3 gravity_{0.f, -9.81f, 0.f};
  std::unique_ptr<Bullet> bullet_;
  btEmptyShape emptyShape_;
  std::vector<ColliderSlot> colliders_;
  std::vector<BodySlot> bodies_;
  std::vector<int> freeColliders_, freeBodies_;
  uint64_t nextSerial_ = 1;
  bool anyDirty_ = false;
  bool topologyDirty_ = false;  // every collider looks for its body again (after a reset)
  std::vector<int> toResolve_;  // colliders whose body may have changed: under a body added or removed
  bool stepping_ = false;
  bool aabbsStale_ = false;
  uint64_t bodyBuilds_ = 0;
  ContactTracker3D tracker_;
  std::vector<std::unique_ptr<btRigidBody>> spareBodies_;  // out of every world
  std::vector<std::unique_ptr<btBoxShape>> spareBoxes_;
  std::vector<std::unique_ptr<btSphereShape>> spareSpheres_;
};

}  // namespace engine
