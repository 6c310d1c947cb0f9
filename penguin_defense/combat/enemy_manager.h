#pragma once
// EnemyManager: an enemy's health, its death and its reactions to what it touches. Projectile
// damage that ends it pays the player 4 coins and one kill; every other end (contacts, mines,
// the battle's clearing) pays nothing.
//
// An enemy dies once: after Death() it ignores further damage and contacts, so two hits in the
// same physics step cannot pay twice or leave two explosions.

#include <string>

#include "engine/assets/template_ref.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace engine {
class Animator;
class ParticleEffect;
class RigidBody3D;
class Text;
}  // namespace engine
class BattleCounters;
class PengwinHealth;
class CameraShake;
class Extraweapon;
class shipmovee;

class EnemyManager : public engine::Component {
 public:
  // The coins a kill pays, with one kill counted: every kill pays the same.
  static constexpr int kKillReward = 4;

  float health = 0.f;  // starting and highest health
  engine::Ref<engine::Text> healthtext;
  engine::Ref<engine::SceneObject> smokeeffect;
  engine::Ref<engine::ParticleEffect> hiteffect;  // restarted on every hit that does not kill
  engine::TemplateRef exploisioneffect;
  engine::Ref<BattleCounters> coinss;
  engine::Ref<engine::Animator> pengwinAnim;
  engine::Ref<CameraShake> shake;
  engine::Ref<PengwinHealth> pengwinH;
  engine::Ref<Extraweapon> Extra;
  engine::Ref<shipmovee> SHipMove;

  float currentHealth() const { return curentHealth; }
  bool isDead() const { return dead_; }

  void onStart() override;
  void onUpdate() override;
  void onTriggerEnter3D(engine::Collider3D& other) override;

  void Hurtenemy(float damage);
  void Death();

 private:
  void startShake();
  void showHealth(float value);

  float curentHealth = 0.f;
  engine::Ref<engine::RigidBody3D> riig;
  bool dead_ = false;
  // What the health label was last given, so an unchanged value is not formatted again.
  engine::Ref<engine::Text> shownOn_;
  float shownValue_ = 0.f;
  std::string shownText_;
};
