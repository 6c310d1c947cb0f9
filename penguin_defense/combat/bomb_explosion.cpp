/*
 * Waits out a fuse, then collects the colliders around the mine, frees their rigid bodies, pushes
 * them outward and schedules their objects for removal.
 */
#include "penguin_defense/combat/bomb_explosion.h"

#include <vector>

#include "engine/core/application.h"
#include "engine/physics3d/collider3d.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/rigid_body3d.h"
#include "penguin_defense/combat/scene_links.h"

namespace {
constexpr float kFuse = 3.f;
constexpr float kRemovalDelay = 1.f;
}  // namespace

void BombExploision::onStart() { invoke("dotonate", kFuse, [this] { dotonate(); }); }

void BombExploision::dotonate() {
  auto* physics = app().find<engine::Physics3D>();
  if (!physics) {
    combat::reportProblem(*this, "no 3D physics to explode in");
    return;
  }
  const engine::Vec3 centre = transform().position();
  // Hold the hits by reference: making a body dynamic may reshuffle the world's lists.
  std::vector<engine::Ref<engine::Collider3D>> caught;
  for (engine::Collider3D* c : physics->overlapSphere(centre, raduis, engine::kAllLayers)) caught.emplace_back(c);
  for (const auto& ref : caught) {
    engine::Collider3D* c = ref.get();
    // An entry may have gone since the query, so each reference is resolved again just before use.
    if (!c) continue;
    engine::RigidBody3D* body = c->object().getComponent<engine::RigidBody3D>();
    // Colliders without a rigid body on their own object, such as plain scenery, are neither
    // pushed nor removed.
    if (!body) continue;
    // A kinematic body does not respond to forces, so this must precede the push.
    body->setKinematic(false);
    physics->addExplosionForce(*body, power, centre, raduis, upforce);
    c->object().destroy(kRemovalDelay);
  }
}
