#include "penguin_defense/combat/timed_spawner.h"

#include "engine/core/transform.h"
#include "engine/core/scene_object.h"
#include "penguin_defense/combat/enemy_manager.h"
#include "penguin_defense/combat/scene_links.h"
#include "penguin_defense/combat/translate.h"

void TimedSpawner::onStart() { invokeRepeating("spawnobject", spawnTime, spawnDelay, [this] { spawnobject(); }); }

void TimedSpawner::spawnobject() {
  if (stopspawning) {
    cancelInvoke("spawnobject");
    return;
  }
  // The call keeps its time while the object is switched off (a level not being played), but
  // makes nothing then.
  if (!object().activeInHierarchy()) return;
  if (engine::SceneObject* copy = combat::copyTemplate(*this, spawnee, transform().position(), transform().rotation())) {
    if (auto* move = copy->getComponent<Translate>()) move->speed *= speedScale;
    if (auto* enemy = copy->getComponent<EnemyManager>()) enemy->health *= healthScale;
  }
}

void TimedSpawner::stop() {
  stopspawning = true;
  cancelInvoke("spawnobject");
}
