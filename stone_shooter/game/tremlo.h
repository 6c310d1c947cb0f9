#pragma once
// Tremlo: a small haptics package. On the game's phones only the game-over vibration does
// anything (one default device vibration of the bound application); the taptic entry points
// are empty and report no support. Nothing in the game calls it.

namespace Tremlo {

enum class NotificationFeedback { Success = 0, Warning = 1, Error = 2 };
enum class ImpactFeedback { Light = 0, Midium = 1, Heavy = 2 };

class VibrationManager {
 public:
  static void VibrateLight() {}
  static void VibrateMedium() {}
  static void VibrateHeavy() {}
  // Throws std::logic_error when no stone shooter application is bound.
  static void VibrateGameOver();
};

class TapticManager {
 public:
  static void Notification(NotificationFeedback) {}
  static void Impact(ImpactFeedback) {}
  static void Selection() {}
  static bool IsSupport() { return false; }
};

}  // namespace Tremlo
