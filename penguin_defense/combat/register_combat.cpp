/*
 * Gives the engine's registry the battle's component types, each under a string name, with the
 * fields and methods that are reachable by name. registerCombat is the single entry point, and
 * each add call yields a schema that the chained calls fill. The towers and the auxiliary shooters
 * share their members, so a template describes each of these two families once. The names are
 * literals independent of the C++ identifiers: renaming a member leaves its registered name as it
 * was, and a member without an entry stays unknown to the registry.
 */
#include "penguin_defense/combat/register_combat.h"

#include "engine/animation/animation_player.h"
#include "engine/animation/animator.h"
#include "engine/assets/ref_codec.h"
#include "engine/assets/registry.h"
#include "engine/physics3d/rigid_body3d.h"
#include "engine/render/particle_effect.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "penguin_defense/combat/auxiliary_shooter.h"
#include "penguin_defense/combat/bomb_explosion.h"
#include "penguin_defense/combat/bullet_controller.h"
#include "penguin_defense/combat/drag_movers.h"
#include "penguin_defense/combat/enemy_manager.h"
#include "penguin_defense/combat/extra_weapon.h"
#include "penguin_defense/combat/keep_in_sight.h"
#include "penguin_defense/combat/principal_shooter.h"
#include "penguin_defense/combat/self_destruct.h"
#include "penguin_defense/combat/ship_homing.h"
#include "penguin_defense/combat/timed_spawner.h"
#include "penguin_defense/combat/tower_button_face.h"
#include "penguin_defense/combat/tower_selection.h"
#include "penguin_defense/combat/towers.h"
#include "penguin_defense/combat/translate.h"
#include "penguin_defense/shared/battle_counters.h"
#include "penguin_defense/shared/pengwin_health.h"
#include "utilities/effects/camera_shake.h"

namespace {

// The fields every tower shares; the level count and price label go by the tower's own names.
template <class T>
void describeTower(engine::Schema<T> s, const char* levelField, const char* labelField) {
  // Prefabs, towers and powercost have to grow together, because the shortest one limits the
  // levels: four projectiles and four models with three prices give four levels, but with two
  // prices only three. camAnim keeps its entry although nothing reads it, so that the name stays
  // known. The indices of the current projectile and model have no entry, since they follow the
  // store.
  s.template field<float>("speedshoot", &T::speedshoot)
      .template field<std::vector<engine::Ref<engine::SceneObject>>>("FirePoint", &T::FirePoint)
      .template field<int>("firepoint_index", &T::firepoint_index)
      .template field<std::vector<int>>("powercost", &T::powercost)
      .template field<int>(levelField, &T::indexPower)
      .template field<engine::Ref<engine::Button>>("Upgrade", &T::Upgrade)
      .template field<std::vector<engine::TemplateRef>>("Prefabs", &T::Prefabs)
      .template field<std::vector<engine::Ref<engine::SceneObject>>>("towers", &T::towers)
      .template field<engine::TemplateRef>("fxx", &T::fxx)
      .template field<engine::Ref<BattleCounters>>("coinss", &T::coinss)
      .template field<engine::Ref<engine::Text>>(labelField, &T::PcostText)
      .template field<engine::Ref<engine::AnimationPlayer>>("camAnim", &T::camAnim)
      .template field<engine::Ref<engine::Animator>>("anim", &T::anim)
      .template field<engine::Ref<Extra_Move>>("Extra", &T::Extra)
      .template field<engine::Ref<engine::Button>>("close", &T::close)
      .template field<engine::Ref<moveLeftRight>>("playerMove", &T::playerMove)
      .template field<engine::Ref<engine::Image>>("forflech", &T::forflech)
      .template field<engine::TemplateRef>("efffect", &T::efffect)
      .method("shoot", &T::shoot)
      .method("pauseshoot", &T::pauseshoot)
      .method("nextweapon", &T::nextweapon)
      .method("buttonverification", &T::buttonverification)
      .method("ActiveExMove", &T::ActiveExMove)
      .method("desActiveExMove", &T::desActiveExMove);
}

// shoot2 and shoot3 inherit all their members, so &T::speedshoot is a pointer to a member of
// AuxiliaryShooter, not of T; naming the field type explicitly leaves only the value type to state
// and lets the pointer convert. The word template before field is required because the type of s
// depends on T. shootdelay has no entry, so a value for it cannot be given by name.
template <class T>
void describeAuxiliary(engine::Schema<T> s) {
  s.template field<float>("speedshoot", &T::speedshoot)
      .template field<std::vector<engine::Ref<engine::SceneObject>>>("FirePoint", &T::FirePoint)
      .template field<std::vector<engine::TemplateRef>>("Prefabs", &T::Prefabs)
      .template field<engine::Ref<engine::AnimationPlayer>>("camAnim", &T::camAnim)
      .method("shoot22", &T::shoot22)
      .method("pauseshoot1", &T::pauseshoot1);
}

}  // namespace

void registerCombat(engine::Registry& registry) {
  // The last two arguments are registered names, not members: "indexPower3" and "pcosttext3" on
  // playershoot3 reach the same indexPower and PcostText members as the first tower's names do.
  // The first label name differs from the others in its capitals as well as in its missing number.
  describeTower(registry.add<PlayerShoot>("PlayerShoot"), "indexPower", "PcostText");
  describeTower(registry.add<Playershoot2>("Playershoot2"), "indexPower2", "pcosttext2");
  describeTower(registry.add<playershoot3>("playershoot3"), "indexPower3", "pcosttext3");
  describeTower(registry.add<playershoot4>("playershoot4"), "indexPower4", "pcosttext4");

  // prefabsIndex selects the fire point, despite its name. The projectile index is private and has
  // no entry here, as it comes from the store.
  registry.add<principalshoot>("principalshoot")
      .field("speedshoot", &principalshoot::speedshoot)
      .field("FirePoint", &principalshoot::FirePoint)
      .field("Prefabs", &principalshoot::Prefabs)
      .field("prefabsIndex", &principalshoot::prefabsIndex)
      .method("shoot", &principalshoot::shoot)
      .method("pauseshoot", &principalshoot::pauseshoot);
  describeAuxiliary(registry.add<shoot2>("shoot2"));
  describeAuxiliary(registry.add<shoot3>("shoot3"));

  // Only health, smokeeffect, hiteffect and exploisioneffect keep the values given through these
  // entries. onStart assigns the label and the other references anew, whatever they held, so
  // setting those by name beforehand has no lasting effect. The current health has no entry and
  // starts as a copy of health.
  registry.add<EnemyManager>("EnemyManager")
      .field("health", &EnemyManager::health)
      .field("healthtext", &EnemyManager::healthtext)
      .field("smokeeffect", &EnemyManager::smokeeffect)
      .field("hiteffect", &EnemyManager::hiteffect)
      .field("exploisioneffect", &EnemyManager::exploisioneffect)
      .field("coinss", &EnemyManager::coinss)
      .field("pengwinAnim", &EnemyManager::pengwinAnim)
      .field("shake", &EnemyManager::shake)
      .field("pengwinH", &EnemyManager::pengwinH)
      .field("Extra", &EnemyManager::Extra)
      .field("SHipMove", &EnemyManager::SHipMove)
      .method("Death", &EnemyManager::Death)
      .method("Hurtenemy", &EnemyManager::Hurtenemy);
  registry.add<shipmovee>("shipmovee")
      .field("defenseur", &shipmovee::defenseur)
      .field("defenseurs", &shipmovee::defenseurs)
      .method("FindCloset", &shipmovee::FindCloset);
  // Damage is 0 unless set; such a projectile takes no health from a living enemy but still
  // restarts its hit sparks.
  registry.add<bulletController>("bulletController").field("damageToGive", &bulletController::damageToGive);
  registry.add<Translate>("Translate").field("speed", &Translate::speed).needs<engine::RigidBody3D>();
  registry.add<TimedSpawner>("TimedSpawner")
      .field("spawnee", &TimedSpawner::spawnee)
      .field("stopspawning", &TimedSpawner::stopspawning)
      .field("spawnTime", &TimedSpawner::spawnTime)
      .field("spawnDelay", &TimedSpawner::spawnDelay)
      .field("speedScale", &TimedSpawner::speedScale)
      .field("healthScale", &TimedSpawner::healthScale)
      .method("spawnobject", &TimedSpawner::spawnobject);
  registry.add<SelfDestruct>("SelfDestruct").field("lifetime", &SelfDestruct::lifetime).field("onCollision", &SelfDestruct::onCollision);

  // The three prices are compile-time constants without entries, so they change only in code.
  // max_health and cur_health are separate fields that start at 100 and 0.
  registry.add<Extraweapon>("Extraweapon")
      .field("Thunder", &Extraweapon::Thunder)
      .field("Mine", &Extraweapon::Mine)
      .field("minePoint", &Extraweapon::minePoint)
      .field("barage", &Extraweapon::barage)
      .field("baragepoint", &Extraweapon::baragepoint)
      .field("thunderButton", &Extraweapon::thunderButton)
      .field("MineButton", &Extraweapon::MineButton)
      .field("barageButton", &Extraweapon::barageButton)
      .field("coinss", &Extraweapon::coinss)
      .field("shake", &Extraweapon::shake)
      .field("tower", &Extraweapon::tower)
      .field("barageimage", &Extraweapon::barageimage)
      .field("Flashimage", &Extraweapon::Flashimage)
      .field("bombimage", &Extraweapon::bombimage)
      .field("bar", &Extraweapon::bar)
      .field("max_health", &Extraweapon::max_health)
      .field("cur_health", &Extraweapon::cur_health)
      .method("ActiveThunder", &Extraweapon::ActiveThunder)
      .method("desactive", &Extraweapon::desactive)
      .method("ActiveMine", &Extraweapon::ActiveMine)
      .method("ActivateBarage", &Extraweapon::ActivateBarage)
      .method("buttonverification", &Extraweapon::buttonverification)
      .method("dec", &Extraweapon::dec);
  // The three-second delay has no entry, so only the strength and shape of the blast can be set by
  // name. A striking projectile calls dotonate directly, not through this registration.
  registry.add<BombExploision>("BombExploision")
      .field("power", &BombExploision::power)
      .field("raduis", &BombExploision::raduis)
      .field("upforce", &BombExploision::upforce)
      .method("dotonate", &BombExploision::dotonate);

  registry.add<moveLeftRight>("moveLeftRight").needs<engine::RigidBody3D>();
  // min and max both start at 0, so they need values before the object has any sideways range.
  // extra_move2 has no such fields, as its range is fixed in code.
  registry.add<Extra_Move>("Extra_Move").field("min", &Extra_Move::min).field("max", &Extra_Move::max);
  registry.add<extra_move2>("extra_move2");
  registry.add<Clickber_Camera>("Clickber_Camera").field("goo", &Clickber_Camera::goo);
  // A reach of 0 or below turns the shifting off. An empty entry in drawn is allowed: it keeps its
  // place in the list, so the recorded positions still match by index, and is skipped on update.
  registry.add<KeepInSight>("KeepInSight").field("drawn", &KeepInSight::drawn).field("reach", &KeepInSight::reach);
  registry.add<TowerButtonFace>("TowerButtonFace")
      .field("tower", &TowerButtonFace::tower)
      .field("picture", &TowerButtonFace::picture)
      .field("arrow", &TowerButtonFace::arrow)
      .field("coin", &TowerButtonFace::coin)
      .field("part", &TowerButtonFace::part);
}
