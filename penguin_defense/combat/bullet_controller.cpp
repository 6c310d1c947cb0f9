#include "penguin_defense/combat/bullet_controller.h"

#include "engine/physics3d/collider3d.h"
#include "engine/physics3d/collision3d.h"
#include "penguin_defense/combat/bomb_explosion.h"
#include "penguin_defense/combat/enemy_manager.h"
#include "penguin_defense/combat/scene_links.h"

void bulletController::onCollisionEnter3D(const engine::Collision3D& contact) {
  // The tag that counts is that of the collider struck, as a mine's or an enemy's part.
  engine::SceneObject& other = contact.collider ? contact.collider->object() : contact.object();
  if (other.compareTag("Enemy")) {
    if (auto* enemy = other.getComponentInParent<EnemyManager>()) enemy->Hurtenemy(damageToGive);
  } else if (other.compareTag("coins")) {
    combat::playSound(*this, "coins");
    other.destroy();
  } else if (other.compareTag("bomb")) {
    if (auto* mine = other.getComponentInParent<BombExploision>()) mine->dotonate();
    object().destroy();
  }
}
