#pragma once
// BattleCounters: what the battle's pieces keep of the battle controller — the coin balance
// "score" and the kill count "kill", copies of the stored values that towers, weapons and
// enemies read and change directly, and the loss they report when the penguin falls. The
// controller (CoinsManager) is one; the combat pieces know it only as this.

#include "engine/core/component.h"
#include "engine/core/math.h"

class BattleCounters : public engine::Component {
 public:
  int score = 0;     // the coin balance "score"
  float kill = 0.f;  // the kill count "kill"

  // The lose sequence.
  virtual void GameOver() = 0;
  // After a kill has been paid, with the place of the enemy: for the battle display to show
  // where the coins came from. It changes no counter.
  virtual void onKillPaid(const engine::Vec3& /*where*/) {}
};
