/*
 * Hits lower the health and redraw the bar at once, while the loss is tested in the next update
 * and reported to the controller found at start.
 */
#include "penguin_defense/shared/pengwin_health.h"

#include "engine/ui/image.h"
#include "penguin_defense/shared/battle_counters.h"
#include "penguin_defense/shared/campaign_links.h"

void PengwinHealth::onStart() {
  coinss = campaign::componentOn<BattleCounters>(*this, "GameManager");
  cur_health = max_health;
}

void PengwinHealth::onUpdate() {
  if (cur_health <= 0.f)
    if (auto* controller = coinss.get()) controller->GameOver();
}

// With max_health 150, the first hit leaves 135 and a fill of 0.9; the tenth reaches 0.
void PengwinHealth::dec() {
  cur_health -= kHit;
  campaign::setFill(bar, campaign::fillFraction(cur_health, max_health));
}
