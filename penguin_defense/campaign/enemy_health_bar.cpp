/*
 * Turns the stored kill count into the objective display and the win. Each frame looks the
 * objective up afresh before dec() compares the kills with it, so dec() relies on onUpdate having
 * set max_health.
 */
#include "penguin_defense/campaign/enemy_health_bar.h"

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "penguin_defense/campaign/coins_manager.h"
#include "penguin_defense/shared/campaign_keys.h"
#include "penguin_defense/shared/campaign_links.h"
#include "penguin_defense/shared/campaign_text.h"

void EnemyHealthBar::onStart() {
  cur_health = 0.f;
  TextLevelIndex = campaign::componentOn<engine::Text>(*this, "TextLevelIndex");
  coinss = campaign::componentOn<CoinsManager>(*this, "GameManager");
}

void EnemyHealthBar::onUpdate() {
  levelIndex = campaign::keys::levelindex.read(campaign::store(*this));
  const int at = campaign::clampIndex(levelIndex, levelobjective.size());
  // Returning here keeps dec() from running with the initial objective of 0, which 0 kills would
  // already meet. The flag limits the report to one, since this branch repeats while the list is
  // empty.
  if (at < 0) {
    if (!reportedNoObjective_) campaign::report(*this, "levelobjective is empty: the level has no kill objective and cannot be won");
    reportedNoObjective_ = true;
    return;
  }
  max_health = levelobjective[static_cast<size_t>(at)];
  campaign::setText(TextLevelIndex, "/  " + shortestFloat(max_health));
  dec();
}

void EnemyHealthBar::dec() {
  cur_health = campaign::keys::kill.read(campaign::store(*this));
  if (cur_health >= max_health)
    if (auto* controller = coinss.get(); controller && !controller->hasWon()) {
      // win() sets the flag behind hasWon(), so the next frame skips this block.
      controller->win();
      campaign::playSound(*this, "win");
    }
  campaign::setFill(bar, campaign::fillFraction(cur_health, max_health));
}
