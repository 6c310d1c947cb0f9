#include "penguin_defense/campaign/coins_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/ui/image.h"
#include "engine/ui/pickup_flight.h"
#include "engine/ui/text.h"
#include "penguin_defense/campaign/enemy_health_bar.h"
#include "penguin_defense/combat/defender_tower.h"
#include "penguin_defense/combat/drag_movers.h"
#include "penguin_defense/combat/enemy_manager.h"
#include "penguin_defense/combat/timed_spawner.h"
#include "penguin_defense/shared/campaign_keys.h"
#include "penguin_defense/shared/campaign_links.h"
#include "penguin_defense/shared/campaign_text.h"
#include "penguin_defense/shared/pengwin_health.h"

namespace {

// What the level's kills paid, as the panels write it ("+12"). Every kill adds one to the
// count and pays the same; a count that is no whole number of kills (a store edited by hand)
// is taken down to one, within what an int holds.
std::string earned(float kills) {
  constexpr float kMost = static_cast<float>(std::numeric_limits<int>::max() / EnemyManager::kKillReward);
  const float whole = kills >= 1.f ? std::floor(std::min(kills, kMost)) : 0.f;
  return "+" + std::to_string(static_cast<long long>(whole) * EnemyManager::kKillReward);
}

}  // namespace

void CoinsManager::onStart() {
  campaign::playSound(*this, "start01");
  invoke("startback", 5.f, [this] { startback(); });
  auto& prefs = campaign::store(*this);
  campaign::keys::kill.erase(prefs);
  Lnumber = campaign::keys::lnumber.read(prefs);
  text = campaign::componentOn<engine::Text>(*this, "score");
  killtext = campaign::componentOn<engine::Text>(*this, "killtext");
  enemybar = campaign::componentOn<EnemyHealthBar>(*this, "GameManager");
  pengHealth = campaign::componentOn<PengwinHealth>(*this, "PLAYER DEF P");
}

void CoinsManager::startback() { campaign::playSound(*this, "background"); }

void CoinsManager::refresh(std::vector<engine::Ref<engine::SceneObject>>& list, const char* tag) {
  list.clear();
  app().findAllWithTag(tag, tagged_);
  for (engine::SceneObject* o : tagged_) list.emplace_back(o);
}

void CoinsManager::onUpdate() {
  auto& prefs = campaign::store(*this);
  const std::string level = " Level " + std::to_string(campaign::keys::lnumber.read(prefs));
  campaign::setText(winLevel, level);
  campaign::setText(looseLevel, level);
  campaign::setText(levelText, "Level " + std::to_string(campaign::keys::lnumber.read(prefs)));
  const std::string kills = shortestFloat(campaign::keys::kill.read(prefs));
  campaign::setText(winTarget, kills);
  campaign::setText(looseTarget, kills);
  campaign::setText(killtext, kills);
  const std::string coins = std::to_string(campaign::keys::score.read(prefs));
  campaign::setText(wincoins, coins);
  campaign::setText(loosecoins, coins);
  campaign::setText(text, coins);
  campaign::setText(winEarned, earned(campaign::keys::kill.read(prefs)));
  campaign::setText(looseEarned, earned(campaign::keys::kill.read(prefs)));

  refresh(enemys, "Enemy");
  refresh(defends, "defend");
  refresh(players, "Player");
  refresh(spawnerManage, "spawn");

  kill = campaign::keys::kill.read(prefs);
  score = campaign::keys::score.read(prefs);
  if (auto* bar = enemybar.get()) bar->levelIndex = campaign::keys::levelindex.read(prefs);
  if (auto* health = pengHealth.get(); health && health->cur_health <= 0.f) GameOver();
  AllLevelManager();
}

void CoinsManager::endBattle(const engine::Ref<engine::SceneObject>& panel) {
  campaign::stopSound(*this, "background");
  // The lists as they are now, not as this frame's update found them: an enemy made since
  // must go as well.
  refresh(enemys, "Enemy");
  refresh(defends, "defend");
  refresh(players, "Player");
  // No spawner may make another: every one of the scene stops, those of the other levels'
  // inactive objects as well (a delayed call started before its level was switched off still
  // comes due).
  for (TimedSpawner* spawner : app().findObjectsOfType<TimedSpawner>(true)) spawner->stop();
  for (auto& o : enemys)
    if (o)
      if (auto* enemy = o->getComponent<EnemyManager>()) enemy->Death();
  for (auto& o : defends)
    if (o) o->destroy();
  for (auto& o : players)
    if (o) o->destroy();
  // A panel says how the battle ended: the line's message must not show through it.
  if (auto* o = lineBroken.get()) o->setActive(false);
  // The towers go, and with them any extra move: its Close button and arrow too.
  for (DefenderTower* tower : app().findObjectsOfType<DefenderTower>())
    if (tower->firepoint_index > 0) tower->desActiveExMove();
  if (auto* c = close.get()) c->object().setActive(false);
  if (auto* p = panel.get()) p->setActive(true);
}

void CoinsManager::GameOver() {
  if (lost_) return;
  lost_ = true;
  endBattle(loosePanel);
}

void CoinsManager::win() {
  if (won_) return;
  won_ = true;
  endBattle(winPanel);
}

void CoinsManager::onKillPaid(const engine::Vec3& where) {
  if (engine::PickupFlight* flight = coinFlight.get()) flight->launchFromWorld(where);
}

void CoinsManager::nextLevel() {
  auto& prefs = campaign::store(*this);
  score = campaign::keys::score.read(prefs);
  ++Lnumber;
  int objective = campaign::keys::levelindex.read(prefs);
  if (auto* bar = enemybar.get()) objective = bar->levelIndex;
  ++objective;
  if (auto* bar = enemybar.get()) bar->levelIndex = objective;
  campaign::keys::levelindex.write(prefs, objective);
  campaign::keys::lnumber.write(prefs, Lnumber);
  if (auto* p = winPanel.get()) p->setActive(false);
  campaign::keys::kill.erase(prefs);
  app().scenes().loadScene("Main");
}

// Every operation requests its scene last: the request takes effect after the frame, but
// outside a frame it switches at once and this component is gone when it returns.
void CoinsManager::repeate() { app().scenes().loadScene("Main"); }

void CoinsManager::ToHome() {
  campaign::keys::score.erase(campaign::store(*this));
  app().scenes().loadScene("ZURA - dazevuz");
}

void CoinsManager::resett() {
  campaign::eraseCampaign(campaign::store(*this));
  app().scenes().loadScene("ZURA - dazevuz");
}

void CoinsManager::battle() {
  auto& prefs = campaign::store(*this);
  campaign::eraseCampaign(prefs);
  campaign::keys::gamelevel.write(prefs, 1);
  app().scenes().loadScene("Main");
}

void CoinsManager::extraActivate() {
  if (auto* move = playermove.get()) move->setEnabled(true);
  if (auto* c = close.get()) c->object().setActive(false);
}

void CoinsManager::activaterig() {
  for (auto& o : enemys)
    if (o)
      if (auto* enemy = o->getComponent<EnemyManager>()) enemy->Death();
}

void CoinsManager::AllLevelManager() {
  // Only the end state matters: switching the current level off and on again in every frame
  // would restart its components' routines and take its bodies out of the physics world.
  const int current = campaign::clampIndex(Lnumber, levels.size());
  for (size_t i = 0; i < levels.size(); ++i)
    if (auto* o = levels[i].get(); o && static_cast<int>(i) != current) o->setActive(false);
  if (current >= 0)
    if (auto* o = levels[static_cast<size_t>(current)].get()) o->setActive(true);
}
