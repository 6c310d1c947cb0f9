/*
 * Launches the flight from the collected coin's world position on the pickup event; with an empty
 * flight reference the pickup is ignored here. The handler is bound to this object, so onDestroy
 * must undo what onCreate subscribed.
 */
#include "stone_shooter/ui/coin_pickup_flight.h"

#include "engine/ui/pickup_flight.h"
#include "framework/events/events.h"
#include "stone_shooter/game/coin.h"

namespace Quarrix {

using Orlix::Events;

void CoinPickupFlight::onCreate() { Events::PlayerPickedUpCoin += {this, &CoinPickupFlight::OnPlayerPickedUpCoin}; }

void CoinPickupFlight::onDestroy() { Events::PlayerPickedUpCoin -= {this, &CoinPickupFlight::OnPlayerPickedUpCoin}; }

void CoinPickupFlight::OnPlayerPickedUpCoin(Coin& coin) {
  if (engine::PickupFlight* f = flight.get()) f->launchFromWorld(coin.transform().position());
}

}  // namespace Quarrix
