#include "penguin_defense/campaign/shop_manager.h"

#include "engine/render/particle_effect.h"
#include "penguin_defense/campaign/campaign_links.h"
#include "penguin_defense/campaign/coins_manager.h"
#include "penguin_defense/combat/towers.h"

namespace {

void show(const std::vector<engine::Ref<engine::SceneObject>>& list, int index, bool active) {
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return;
  if (auto* o = list[static_cast<size_t>(index)].get()) o->setActive(active);
}

}  // namespace

int shopManager::balance() {
  const int coins = campaign::store(*this).getInt("coins");
  if (auto* m = manager.get()) m->score = coins;
  return coins;
}

float shopManager::currentInterval() {
  if (auto* tower = Pshoot.get()) return tower->speedshoot;
  // Without a linked tower (the menu's shop page) the interval is the one every tower takes
  // from the store in its next frame.
  const float stored = campaign::store(*this).getFloat("speedshoot");
  return stored > 0.f ? stored : 0.15f;
}

void shopManager::onStart() {
  for (auto* list : {&listtt, &butt, &bullet})
    for (auto& o : *list)
      if (o) o->setActive(false);
  auto& prefs = campaign::store(*this);
  shopshipindex = prefs.getInt("shopshipindex");
  bulletsIndex = prefs.getInt("bulletsindex");
  balance();
}

void shopManager::onUpdate() {
  auto& prefs = campaign::store(*this);
  shopshipindex = prefs.getInt("shopshipindex");
  bulletsIndex = prefs.getInt("bulletsindex");
  show(butt, shopshipindex, true);
  show(listtt, shopshipindex, true);
  show(bullet, bulletsIndex, true);
  balance();
}

void shopManager::buyShip(const char* flag) {
  int coins = balance();
  const bool priced = shopshipindex >= 0 && static_cast<size_t>(shopshipindex) < powercost.size();
  if (!priced || coins < powercost[static_cast<size_t>(shopshipindex)]) {
    campaign::playSound(*this, "404");
    app().log().debug("noooo");
    return;
  }
  for (size_t i = 0; i < particule.size() && i < 3; ++i)
    if (auto* p = particule[i].get()) p->play();
  coins -= powercost[static_cast<size_t>(shopshipindex)];
  campaign::playSound(*this, "powerup");
  auto& prefs = campaign::store(*this);
  ++shopshipindex;
  prefs.setInt("shopshipindex", shopshipindex);
  show(butt, shopshipindex, true);
  show(listtt, shopshipindex, true);
  show(butt, shopshipindex - 1, false);
  show(listtt, shopshipindex - 1, false);
  if (auto* m = manager.get()) m->score = coins;
  prefs.setInt("coins", coins);
  prefs.setInt(flag, 1);
}

void shopManager::nextship1() { buyShip("canshot1"); }
void shopManager::nextship2() { buyShip("canshot2"); }

void shopManager::nextBulletSpeed() {
  int coins = balance();
  if (coins < speedcost) {
    campaign::playSound(*this, "404");
    return;
  }
  coins -= speedcost;
  campaign::playSound(*this, "speedup");
  auto& prefs = campaign::store(*this);
  ++bulletsIndex;
  prefs.setInt("bulletsindex", bulletsIndex);
  show(bullet, bulletsIndex, true);
  show(bullet, bulletsIndex - 1, false);
  prefs.setFloat("speedshoot", currentInterval() - 0.05f);
  if (auto* m = manager.get()) m->score = coins;
  prefs.setInt("coins", coins);
}
