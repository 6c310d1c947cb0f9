#pragma once
// Quarrix::GameManager: the game state of the stone shooter as two process-wide flags, and
// the game events. Waiting (neither flag) → Playing (started) on the first press; Playing →
// Finished (both) when the cannon dies; the next press reloads the scene, whose new manager
// clears both flags when it is created.

#include "engine/core/component.h"

namespace Quarrix {

class GameManager : public engine::Component {
 public:
  static bool IsGameStarted() { return isGameStarted_; }
  static bool IsGameFinished() { return isGameFinished_; }

  // Clears both flags and subscribes to PointerDown and PlayerDied.
  void onCreate() override;
  void onDestroy() override;

  void OnPointerDown();
  void OnPlayerDied();

 private:
  void StartGame();
  void FinishGame();
  // Reopens the active scene at once (after this frame) by its build index; a scene opened
  // outside the build list is reopened by its name.
  void LoadLevel();

  static inline bool isGameStarted_ = false;
  static inline bool isGameFinished_ = false;
};

}  // namespace Quarrix
