#pragma once
// PengwinHealth: the penguin's health on "PLAYER DEF P". Enemies take 15 with each contact
// (dec); at 0 or below the battle is lost.

#include "engine/core/component.h"

namespace engine {
class Image;
}
class BattleCounters;

class PengwinHealth : public engine::Component {
 public:
  engine::Ref<engine::Image> bar;
  float max_health = 150.f;
  float cur_health = 0.f;
  engine::Ref<BattleCounters> coinss;

  static constexpr float kHit = 15.f;

  // One hit on the penguin.
  void dec();

  void onStart() override;
  void onUpdate() override;
};
