#include "penguin_defense/campaign/menu_manager.h"

#include "engine/ui/text.h"
#include "penguin_defense/campaign/campaign_links.h"

void MenuManager::onStart() {
  auto& prefs = campaign::store(*this);
  prefs.deleteKey("kill");
  prefs.deleteKey("score");
  scoreText = campaign::componentOn<engine::Text>(*this, "scoretext");
  LevelText = campaign::componentOn<engine::Text>(*this, "Leveltext");
}

void MenuManager::onUpdate() {
  auto& prefs = campaign::store(*this);
  score = prefs.getInt("score");
  level = prefs.getInt("lnumber");
  campaign::setText(scoreText, std::to_string(score));
  campaign::setText(LevelText, std::to_string(level));
}

void MenuManager::resetgame() { campaign::store(*this).deleteAll(); }

void MenuManager::startGame() { app().scenes().loadScene("Main"); }
