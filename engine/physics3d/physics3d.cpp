/*
 * Forwards calls to the single PhysicsWorld3D it owns, and splits each fixed step into simulating
 * and then notifying.
 */
#include "engine/physics3d/physics3d.h"

#include "engine/core/application.h"
#include "engine/physics3d/physics_world3d.h"

namespace engine {

Physics3D::Physics3D(Application& app) : world_(std::make_unique<PhysicsWorld3D>(app)) {}

// Defined here because unique_ptr needs the complete PhysicsWorld3D to delete it, and the header
// only forward-declares it.
Physics3D::~Physics3D() = default;

Vec3 Physics3D::gravity() const { return world_->gravity(); }
void Physics3D::setGravity(const Vec3& gravity) { world_->setGravity(gravity); }

std::optional<RaycastHit3D> Physics3D::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                                               TriggerQuery triggers) {
  return world_->raycast(origin, direction, maxDistance, mask, triggers);
}

std::vector<Collider3D*> Physics3D::overlapSphere(const Vec3& center, float radius, LayerMask mask) {
  return world_->overlapSphere(center, radius, mask);
}

void Physics3D::addExplosionForce(RigidBody3D& body, float power, const Vec3& centre, float radius, float upwardsModifier) {
  world_->addExplosionForce(body, power, centre, radius, upwardsModifier);
}

void Physics3D::onFixedStep(Application& app, float dt) {
  world_->step(dt);
  // Poses are already written back when handlers run; the next step clears the queued events, so
  // delivery cannot wait.
  world_->contacts().deliver(app);
}

// Bodies and colliders still registered are renumbered by entry order and rebuilt at the next
// sync, keeping their velocities.
void Physics3D::onSceneUnloaded(Application&) { world_->reset(); }

Physics3D& installPhysics3D(Application& app) {
  if (Physics3D* existing = app.find<Physics3D>()) return *existing;
  return app.emplace<Physics3D>(app);
}

}  // namespace engine
