#pragma once
// Quarrix::VibrationManager: one device vibration when the game is over.

#include "engine/core/component.h"

namespace Quarrix {

class Stone;

class VibrationManager : public engine::Component {
 public:
  void onCreate() override;
  void onDestroy() override;
  // Breaking a stone does not vibrate.
  void OnStoneBroken(Stone& stone);
  void OnGameFinished();
};

}  // namespace Quarrix
