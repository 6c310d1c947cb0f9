/*
 * Keeps one health value that starts full: dec takes a hit off it and redraws the bar, while the
 * per-frame check calls the controller's GameOver as long as it is zero or less.
 */
#include "penguin_defense/campaign/pengwin_health.h"

#include "engine/ui/image.h"
#include "penguin_defense/campaign/campaign_links.h"
#include "penguin_defense/campaign/coins_manager.h"

void PengwinHealth::onStart() {
  coinss = campaign::componentOn<CoinsManager>(*this, "GameManager");
  cur_health = max_health;
}

void PengwinHealth::onUpdate() {
  if (cur_health <= 0.f)
    if (auto* controller = coinss.get()) controller->GameOver();
}

void PengwinHealth::dec() {
  cur_health -= kHit;
  campaign::setFill(bar, campaign::fillFraction(cur_health, max_health));
}
