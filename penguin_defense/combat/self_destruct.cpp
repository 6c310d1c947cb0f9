/*
 * Schedules the timed removal once at start, while a collision can remove the object sooner.
 */
#include "penguin_defense/combat/self_destruct.h"

#include "engine/core/scene_object.h"

void SelfDestruct::onStart() {
  if (lifetime > 0.f) object().destroy(lifetime);
}

void SelfDestruct::onCollisionEnter3D(const engine::Collision3D&) {
  if (onCollision) object().destroy();
}
