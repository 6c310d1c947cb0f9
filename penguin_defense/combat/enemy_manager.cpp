/*
 * Keeps one enemy's health and ends it, by projectile damage or by contact. onStart finds the
 * shared scene objects by name and fills the health; Hurtenemy lowers it and pays for a kill
 * before calling Death; onTriggerEnter3D picks a reaction by the tag touched and reaches Death
 * without paying. These paths meet in dead_, which Death sets and the other two check on entry.
 * onStart has to run before the first hit, since the current health is 0 until then.
 */
#include "penguin_defense/combat/enemy_manager.h"

#include <algorithm>
#include <cstring>

#include "engine/animation/animator.h"
#include "engine/physics3d/collider3d.h"
#include "engine/physics3d/rigid_body3d.h"
#include "engine/store/settings_store.h"
#include "engine/ui/text.h"
#include "penguin_defense/combat/extra_weapon.h"
#include "engine/render/particle_effect.h"
#include "penguin_defense/combat/scene_links.h"
#include "penguin_defense/combat/ship_homing.h"
#include "penguin_defense/shared/battle_counters.h"
#include "penguin_defense/shared/campaign_keys.h"
#include "penguin_defense/shared/campaign_text.h"
#include "penguin_defense/shared/pengwin_health.h"
#include "utilities/effects/camera_shake.h"

namespace {
constexpr float kSmokeHealth = 10.f;
}  // namespace

void EnemyManager::onStart() {
  pengwinAnim = combat::componentOn<engine::Animator>(*this, "Penguin1");
  coinss = combat::componentOn<BattleCounters>(*this, "GameManager");
  shake = combat::componentOn<CameraShake>(*this, "Main Camera");
  pengwinH = combat::componentOn<PengwinHealth>(*this, "PLAYER DEF P");
  Extra = combat::componentOn<Extraweapon>(*this, "Extra Weapon");
  SHipMove = engine::Ref<shipmovee>(getComponent<shipmovee>());

  curentHealth = health;
  riig = engine::Ref<engine::RigidBody3D>(getComponent<engine::RigidBody3D>());
  healthtext = engine::Ref<engine::Text>(getComponentInChildren<engine::Text>());
  showHealth(health);

  // Homing stays off until the enemy touches a "Die" trigger, which switches it on instead of
  // killing.
  if (shipmovee* homing = SHipMove.get()) homing->setEnabled(false);
}

void EnemyManager::onUpdate() { showHealth(curentHealth); }

// The last value is compared by its bits, not with ==, so a NaN health counts as unchanged and is
// not formatted every frame, while 0 and -0 count as different.
void EnemyManager::showHealth(float value) {
  engine::Text* t = healthtext.get();
  if (!t) return;
  // The label is formatted again only when the value it shows changes, or when it is another
  // label or something else has written to it since.
  if (t == shownOn_.get() && std::memcmp(&value, &shownValue_, sizeof value) == 0 && t->text() == shownText_) return;
  shownText_ = generalFloat(value);
  t->setText(shownText_);
  shownOn_ = engine::Ref<engine::Text>(t);
  shownValue_ = value;
}

void EnemyManager::Hurtenemy(float damage) {
  if (dead_) return;
  // The old health is brought into 0 to health before the damage comes off: with health 20, a
  // current value of 25 and damage 5 leave 15. The inner max keeps the upper bound from falling
  // below 0, which std::clamp does not allow.
  curentHealth = std::clamp(curentHealth, 0.f, std::max(health, 0.f)) - damage;
  if (curentHealth <= 0.f) {
    auto& store = app().get<engine::SettingsStore>();
    if (BattleCounters* coins = coinss.get()) {
      coins->score += kKillReward;
      campaign::keys::score.write(store, coins->score);
      coins->kill += 1.f;
      campaign::keys::kill.write(store, coins->kill);
      coins->onKillPaid(transform().position());
    } else {
      // Without the controller the reward still reaches the store, which is its real home.
      campaign::keys::score.write(store, campaign::keys::score.read(store) + kKillReward);
      campaign::keys::kill.write(store, campaign::keys::kill.read(store) + 1.f);
    }
    Death();
  }
  // A killing hit has just set dead_ through Death, so it shows no sparks or smoke.
  if (dead_) return;
  if (engine::ParticleEffect* sparks = hiteffect.get()) {
    sparks->stop();  // a new burst for this hit
    sparks->play();
  }
  // From health 30 with hits of 10, the smoke starts at the second hit, when exactly 10 is left.
  if (curentHealth <= kSmokeHealth)
    if (engine::SceneObject* smoke = smokeeffect.get()) smoke->setActive(true);
}

void EnemyManager::Death() {
  if (dead_) return;
  // Set before the explosion and the destroy call, so a call that comes back into this enemy from
  // either finds it already dead.
  dead_ = true;
  combat::copyTemplate(*this, exploisioneffect, transform().position());
  combat::playSound(*this, "explode");
  object().destroy();
}

void EnemyManager::startShake() {
  if (CameraShake* s = shake.get()) s->shooldshake = true;
}

void EnemyManager::onTriggerEnter3D(engine::Collider3D& otherCollider) {
  if (dead_) return;
  engine::SceneObject& other = otherCollider.object();
  if (other.compareTag("defend")) {
    other.destroy();
    startShake();
    if (engine::Animator* a = pengwinAnim.get()) a->setTrigger("isdead");
    if (PengwinHealth* h = pengwinH.get()) h->dec();
    Death();
  } else if (other.compareTag("Die")) {
    if (shipmovee* homing = SHipMove.get()) homing->setEnabled(true);
  } else if (other.compareTag("Player")) {
    startShake();
    if (PengwinHealth* h = pengwinH.get()) h->dec();
    Death();
  } else if (other.compareTag("thunder")) {
    startShake();
    Death();
  } else if (other.compareTag("bomb")) {
    startShake();
    Death();
    other.destroy();
  } else if (other.compareTag("bb")) {
    startShake();
    if (Extraweapon* e = Extra.get()) e->dec();
    Death();
  }
}
