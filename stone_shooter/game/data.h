#pragma once
// Data: the one place where the stone shooter reads and writes the settings store. Four int
// keys; every call goes to the store of the bound application (BoundApplication) at once,
// nothing is cached. Without a bound application, or one without a settings store, a call
// throws std::logic_error. An upgrade level stored below 1 (a file edited by hand, or damaged)
// reads as 1, so prices stay positive and bullets never heal; the stored value stays as it is
// until the game writes the key again.

namespace Quarrix {

class Data {
 public:
  static constexpr const char* bestScoreKey = "BestScore";
  static constexpr const char* coinsCountKey = "CoinsCount";
  static constexpr const char* shootPowerKey = "Power";
  static constexpr const char* shootSpeedKey = "Speed";

  static constexpr int bestScoreDefault = 0;
  static constexpr int coinsCountDefault = 1000;
  static constexpr int shootPowerDefault = 1;
  static constexpr int shootSpeedDefault = 1;

  static int GetBestScore();
  static void SetBestScore(int newBestScore);
  static int GetCoinsCount();
  static void SetCoinsCount(int newCoinsCount);
  static int GetShootPower();
  static void SetShootPower(int value);
  static int GetShootSpeed();
  static void SetShootSpeed(int value);
};

}  // namespace Quarrix
