#pragma once
// ScoreManager: the current score (the HP removed from stones in this game, process-wide: it
// survives a reload until the next game starts) and the best score, stored when beaten.

#include "framework/core/base.h"

namespace Quarrix {

class ScoreManager : public Orlix::Core::Base {
 public:
  static inline float currentScore = 0.f;

  // currentScore truncated toward zero.
  static int GetCurrentScore();
  static int GetBestScore();

  void onCreate() override;
  void onDestroy() override;

  static void OnPreGameStarted();
  static void OnBulletHitStone(float damage);
  static void OnGameFinished();
};

}  // namespace Quarrix
