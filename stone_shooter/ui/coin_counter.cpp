/*
 * Keeps the coin total on screen: a loaded scene slides the panel in and fills the text, and each
 * coin change rewrites the text alone.
 */
#include "stone_shooter/ui/coin_counter.h"

#include "framework/events/events.h"
#include "stone_shooter/game/bound_application.h"
#include "stone_shooter/game/data.h"
#include "stone_shooter/ui/widget_ref.h"

namespace Quarrix::UI {

using engine::tween::Ease;
using Orlix::Events;

// Lets code without a component, such as static methods, reach this application through
// BoundApplication::Get.
void CoinCounter::onCreate() { BoundApplication::Bind(app()); }

void CoinCounter::Subscribe() {
  CanvasElement::Subscribe();
  Events::SceneLoaded += {this, &CoinCounter::OnSceneLoaded};
  Events::CoinsCountChanged += {this, &CoinCounter::OnCoinCountChanged};
}

void CoinCounter::Unsubscribe() {
  CanvasElement::Unsubscribe();
  Events::SceneLoaded -= {this, &CoinCounter::OnSceneLoaded};
  Events::CoinsCountChanged -= {this, &CoinCounter::OnCoinCountChanged};
}

void CoinCounter::OnSceneLoaded() { Show(); }

void CoinCounter::OnStartShowing() {
  CanvasElement::OnStartShowing();
  ShowCoinPanel();
  // Filled at once, without waiting for a coin change to bring the first value.
  UpdateCoinCountText();
}

void CoinCounter::OnCoinCountChanged() { UpdateCoinCountText(); }

void CoinCounter::ShowCoinPanel() {
  Orlix::Core::Base& panel = widget(coinPanel, *this, "coinPanel");
  // Resetting the position first makes each showing start its half-second slide from the same
  // place.
  panel.SetPositionX(120.f);
  panel.MoveX(-112.f, 0.5f).setEase(Ease::InSine);
}

void CoinCounter::UpdateCoinCountText() { widget(coinText, *this, "coinText").SetText(Data::GetCoinsCount()); }

}  // namespace Quarrix::UI
