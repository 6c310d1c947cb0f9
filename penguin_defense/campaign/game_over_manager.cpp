#include "penguin_defense/campaign/game_over_manager.h"

#include "engine/animation/animator.h"
#include "engine/physics3d/collider3d.h"
#include "penguin_defense/combat/towers.h"
#include "penguin_defense/shared/campaign_links.h"

void gameOvermanager::onStart() {
  if (auto* o = lose.get()) anim = engine::Ref<engine::Animator>(o->getComponent<engine::Animator>());
  // Several objects may carry the tag (the penguin, a backstop): the tower is the one with a PlayerShoot.
  for (engine::SceneObject* player : app().findAllWithTag("Player"))
    if (auto* tower = player->getComponent<PlayerShoot>()) {
      Pshoot = engine::Ref<PlayerShoot>(tower);
      break;
    }
  if (!Pshoot) campaign::report(*this, "no PlayerShoot on an object tagged \"Player\"");
  if (auto* o = looose.get()) o->setActive(false);
}

void gameOvermanager::onTriggerEnter3D(engine::Collider3D& other) {
  // The zone acts once; further contacts of the same step reach it before it is gone.
  if (object().isDestroying() || !other.object().compareTag("Enemy")) return;
  if (engine::SceneObject* player = app().find("Player"))
    if (auto* tower = player->getComponent<PlayerShoot>()) tower->FirePoint.clear();
  object().destroy();
  other.object().setActive(false);
  if (auto* a = anim.get()) a->setTrigger("lose");
  if (auto* tower = Pshoot.get()) tower->setEnabled(false);
  if (auto* o = looose.get()) o->setActive(true);
}
