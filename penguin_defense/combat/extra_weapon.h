#pragma once
// Extraweapon: the three paid weapons of a battle — thunder (100 coins), mine (60) and barrage
// (80) — their buttons' availability, and the barrage's health and bar. A weapon fires
// whether or not the balance covers it; the price is taken only when it does (in play the
// buttons keep unaffordable weapons from being pressed).
//
// While the barrage's health is at 0 or below, one object tagged "tower" goes each frame,
// until a new barrage refills the health.

#include <array>

#include "engine/assets/template_ref.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace engine {
class Button;
class Image;
}  // namespace engine
class BattleCounters;
class CameraShake;

class Extraweapon : public engine::Component {
 public:
  static constexpr int kThunderPrice = 100;
  static constexpr int kMinePrice = 60;
  static constexpr int kBarragePrice = 80;

  engine::Ref<engine::SceneObject> Thunder;
  engine::TemplateRef Mine;
  engine::Ref<engine::SceneObject> minePoint;
  engine::TemplateRef barage;
  engine::Ref<engine::SceneObject> baragepoint;
  engine::Ref<engine::Button> thunderButton;
  engine::Ref<engine::Button> MineButton;
  engine::Ref<engine::Button> barageButton;
  engine::Ref<BattleCounters> coinss;
  engine::Ref<CameraShake> shake;
  engine::Ref<engine::SceneObject> tower;  // kept for the scene; nothing reads it
  engine::Ref<engine::SceneObject> barageimage;
  engine::Ref<engine::SceneObject> Flashimage;
  engine::Ref<engine::SceneObject> bombimage;
  engine::Ref<engine::Image> bar;
  float max_health = 100.f;
  float cur_health = 0.f;

  void onStart() override;
  void onUpdate() override;

  void ActiveThunder();
  void desactive();
  void ActiveMine();
  void ActivateBarage();
  void buttonverification();
  void dec();

 private:
  // Reads the stored balance into the controller and takes the price when it is covered.
  void pay(int price);
  void startShake();

  engine::Ref<engine::SceneObject> tower1;
  // Whether each weapon (barrage, thunder, mine) was affordable at the last check: the cue
  // sounds when one becomes affordable, not on every frame it stays so.
  std::array<bool, 3> affordable_{};
};
