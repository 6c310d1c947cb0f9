/*
 * Logs a debug line when a collider tagged "Enemy" enters or leaves the trigger. The exit line is
 * written for each such collider, without any count of those remaining.
 */
#include "penguin_defense/campaign/win_manager.h"

#include "engine/core/application.h"
#include "engine/physics3d/collider3d.h"

void winManager::onTriggerEnter3D(engine::Collider3D& other) {
  if (other.object().compareTag("Enemy")) app().log().debug("yes");
}

void winManager::onTriggerExit3D(engine::Collider3D& other) {
  if (other.object().compareTag("Enemy")) app().log().debug("all enemy are destroy");
}
