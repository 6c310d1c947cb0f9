#pragma once
// CoinManager: the coins owned, in the settings store. Collecting a coin adds its value at
// once; purchases spend only after IsCoinsEnough, so the count stays at 1 or more.

#include "framework/core/base.h"

namespace Quarrix {

class Coin;

class CoinManager : public Orlix::Core::Base {
 public:
  static int GetCoinsCount();
  // Strictly more coins stored than `coins`.
  static bool IsCoinsEnough(int coins);
  // Stores the count plus amount, then raises CoinsCountChanged.
  static void IncreaseCoins(int amount);
  static void DescreaseCoins(int amount);

  void onCreate() override;
  void onDestroy() override;

  static void OnPlayerPickedUpCoin(Coin& coin);
};

}  // namespace Quarrix
