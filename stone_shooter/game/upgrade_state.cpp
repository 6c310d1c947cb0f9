#include "stone_shooter/game/upgrade_state.h"

#include <algorithm>
#include <limits>

#include "framework/events/events.h"
#include "stone_shooter/game/coin_manager.h"
#include "stone_shooter/game/data.h"

namespace Quarrix {

namespace {

// Prices and levels of a damaged store can be anything: held inside the int range.
int price(int level, int perLevel) {
  const long long p = static_cast<long long>(level) * perLevel;
  return static_cast<int>(std::clamp<long long>(p, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
int nextLevel(int level) { return level == std::numeric_limits<int>::max() ? level : level + 1; }

}  // namespace

bool UpgradeState::CanUpgrade() { return CoinManager::IsCoinsEnough(GetNextPrice()); }

void UpgradeState::Upgrade() {
  CoinManager::DescreaseCoins(GetNextPrice());
  Orlix::Events::UpgradeSucceed.Call();
}

std::string UpgradeStatePower::GetCurrentAbilityValueText() { return std::to_string(Data::GetShootPower()) + "%"; }
int UpgradeStatePower::GetNextPrice() { return price(Data::GetShootPower(), 20); }
void UpgradeStatePower::Upgrade() {
  // The price is taken at the current level, then the level goes up.
  UpgradeState::Upgrade();
  Data::SetShootPower(nextLevel(Data::GetShootPower()));
}

std::string UpgradeStateSpeed::GetCurrentAbilityValueText() { return std::to_string(Data::GetShootSpeed()) + "bps"; }
int UpgradeStateSpeed::GetNextPrice() { return price(Data::GetShootSpeed(), 15); }
void UpgradeStateSpeed::Upgrade() {
  UpgradeState::Upgrade();
  Data::SetShootSpeed(nextLevel(Data::GetShootSpeed()));
}

}  // namespace Quarrix
