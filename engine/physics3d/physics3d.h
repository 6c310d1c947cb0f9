#pragma once
// Physics3D: the 3D physics world of the application, as a frame system.
//
// Every fixed step (0.02 s) it pushes transforms moved by code to their bodies, advances the
// world by one deterministic step, writes the dynamic bodies back to their transforms, finds
// the contacts that began and ended in that step and only then delivers them:
//   - trigger contacts (onTriggerEnter3D/onTriggerExit3D) whenever a trigger touches another
//     collider and at least one of the two has a rigid body (kinematic bodies included);
//   - collision contacts (onCollisionEnter3D/onCollisionExit3D) between solid colliders when
//     at least one of the two bodies is dynamic.
// Two static colliders, and two colliders of the same body, never report.
// Delivery follows the contact rule of both worlds (engine/core/contact_delivery.h): each
// contact goes once to each side, the object of the side's rigid body and the collider's own
// object; ended contacts go out before new ones, each list in a fixed order; a collider that
// leaves the world (disabled, deactivated, destroyed) ends its contacts at once, and the other
// side hears the end then; coming back, it begins them again.
//
// A scene load gives a fresh world, so the same inputs replay bit for bit; bodies of objects
// kept across loads carry over.

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/physics3d/raycast_hit3d.h"

namespace engine {

class Application;
class Collider3D;
class RigidBody3D;
class PhysicsWorld3D;

class Physics3D : public System {
 public:
  explicit Physics3D(Application& app);
  ~Physics3D() override;

  Vec3 gravity() const;
  void setGravity(const Vec3& gravity);

  // The closest collider the ray from origin along direction meets within maxDistance, on a
  // layer of mask. Triggers are hit unless told otherwise. A zero or non-finite direction, or
  // a negative distance, hits nothing. Distances beyond 1e6 units are cut to 1e6.
  std::optional<RaycastHit3D> raycast(const Vec3& origin, const Vec3& direction, float maxDistance = 1e6f,
                                      LayerMask mask = kDefaultRaycastLayers, TriggerQuery triggers = TriggerQuery::Hit);

  // Every collider, triggers included, whose shape overlaps the sphere, on the layers of mask,
  // in the order the colliders entered the world. A negative radius finds nothing.
  std::vector<Collider3D*> overlapSphere(const Vec3& center, float radius, LayerMask mask = kAllLayers);

  // An impulse on a dynamic body pushing it away from centre lowered by upwardsModifier
  // (which lifts bodies), of power at the centre falling linearly to nothing at radius; the
  // distance is measured to the closest point of the body's colliders (to its origin when it
  // has none). A radius of 0 applies full power at any distance; a negative one is refused
  // (logged). Kinematic bodies and bodies that are not in the world are not moved.
  void addExplosionForce(RigidBody3D& body, float power, const Vec3& centre, float radius, float upwardsModifier = 0.f);

  // --- System
  void onFixedStep(Application& app, float dt) override;
  void onSceneUnloaded(Application& app) override;

  // The world behind the service, for the components and tools of this module.
  PhysicsWorld3D& world() { return *world_; }

 private:
  std::unique_ptr<PhysicsWorld3D> world_;
};

// Adds the 3D physics service to the application (once) and returns it. Install it before
// objects with bodies or colliders become active: components look the service up when enabled.
Physics3D& installPhysics3D(Application& app);

}  // namespace engine
