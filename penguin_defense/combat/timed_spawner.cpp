#include "penguin_defense/combat/timed_spawner.h"

#include "engine/core/transform.h"
#include "penguin_defense/combat/scene_links.h"

void TimedSpawner::onStart() { invokeRepeating("spawnobject", spawnTime, spawnDelay, [this] { spawnobject(); }); }

void TimedSpawner::spawnobject() {
  if (stopspawning) {
    cancelInvoke("spawnobject");
    return;
  }
  combat::copyTemplate(*this, spawnee, transform().position(), transform().rotation());
}

void TimedSpawner::stop() {
  stopspawning = true;
  cancelInvoke("spawnobject");
}
