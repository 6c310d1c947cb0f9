#pragma once
// Quarrix::CoinPickedUpCanvas: on a screen canvas that covers the view; for every collected
// coin it shows a pooled popup with the coin's value where the coin was on screen.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class RectTransform;
}

namespace Quarrix {

class Coin;

class CoinPickedUpCanvas : public engine::Component {
 public:
  // Finds its own rectangle and subscribes to PlayerPickedUpCoin.
  void onCreate() override;
  void onDestroy() override;
  // Throws std::out_of_range (from the pools) when no popup template is stored.
  virtual void OnPlayerPickedUpCoin(Coin& coin);

 private:
  engine::RectTransform* CanvasRect = nullptr;  // its own transform, which lives as long as it does
};

}  // namespace Quarrix
