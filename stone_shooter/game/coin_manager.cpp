/*
 * Keeps the coin balance in the settings store through Data, with no copy of its own. A
 * PlayerPickedUpCoin event adds the coin's value. Gains and spending both end in IncreaseCoins,
 * which writes before it raises CoinsCountChanged, so listeners read the new count.
 */
#include "stone_shooter/game/coin_manager.h"

#include <algorithm>
#include <limits>

#include "framework/events/events.h"
#include "stone_shooter/game/bound_application.h"
#include "stone_shooter/game/coin.h"
#include "stone_shooter/game/data.h"

namespace Quarrix {

using Orlix::Events;
using CoinHandler = Orlix::Handler<Coin&>;

int CoinManager::GetCoinsCount() { return Data::GetCoinsCount(); }

// With 100 coins stored, a price of 100 is refused and a price of 99 is accepted.
bool CoinManager::IsCoinsEnough(int coins) { return Data::GetCoinsCount() > coins; }

void CoinManager::IncreaseCoins(int amount) {
  // Held inside the int range (a damaged store or a huge purchase must not overflow).
  const long long sum = static_cast<long long>(Data::GetCoinsCount()) + amount;
  Data::SetCoinsCount(static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
  Events::CoinsCountChanged.Call();
}

// Spending 30 becomes IncreaseCoins(-30). The smallest int has no positive counterpart, so it is
// replaced by the largest int.
void CoinManager::DescreaseCoins(int amount) { IncreaseCoins(amount == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -amount); }

void CoinManager::OnPlayerPickedUpCoin(Coin& coin) { IncreaseCoins(coin.Value()); }

void CoinManager::onCreate() {
  BoundApplication::Bind(app());
  Events::PlayerPickedUpCoin += CoinHandler(&CoinManager::OnPlayerPickedUpCoin);
}

void CoinManager::onDestroy() { Events::PlayerPickedUpCoin -= CoinHandler(&CoinManager::OnPlayerPickedUpCoin); }

}  // namespace Quarrix
