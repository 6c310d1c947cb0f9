/*
 * Clears the battle counters on entry, then copies the stored values into the labels in every
 * frame, so a reset shows without any further call.
 */
#include "penguin_defense/campaign/menu_manager.h"

#include "engine/ui/text.h"
#include "penguin_defense/shared/campaign_keys.h"
#include "penguin_defense/shared/campaign_links.h"

void MenuManager::onStart() {
  auto& prefs = campaign::store(*this);
  // Only these two keys are erased; the level number stays, so starting again continues at the
  // level reached.
  campaign::keys::kill.erase(prefs);
  campaign::keys::score.erase(prefs);
  scoreText = campaign::componentOn<engine::Text>(*this, "scoretext");
  LevelText = campaign::componentOn<engine::Text>(*this, "Leveltext");
}

void MenuManager::onUpdate() {
  auto& prefs = campaign::store(*this);
  score = campaign::keys::score.read(prefs);
  level = campaign::keys::lnumber.read(prefs);
  campaign::setText(scoreText, std::to_string(score));
  campaign::setText(LevelText, std::to_string(level));
  campaign::setText(levelPageText, std::to_string(level));
}

void MenuManager::resetgame() { campaign::eraseCampaign(campaign::store(*this)); }

void MenuManager::startGame() { app().scenes().loadScene("Main"); }
