#pragma once
// Quarrix::CoinPickupFlight: every collected coin flies from the cannon, where it was picked
// up, to the coin counter's icon. The count itself changes at the pickup, as always; the
// flight only shows where the coin went.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class PickupFlight;
}

namespace Quarrix {

class Coin;

class CoinPickupFlight : public engine::Component {
 public:
  engine::Ref<engine::PickupFlight> flight;  // editor reference

  void onCreate() override;
  void onDestroy() override;
  void OnPlayerPickedUpCoin(Coin& coin);
};

}  // namespace Quarrix
