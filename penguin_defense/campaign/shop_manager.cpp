/*
 * Sells ship steps and bullet-speed steps against the coins held in the settings store. The store
 * is the authority: each update reloads both step indices and the balance from it, then redraws
 * displays and prices, so a purchase must write its results back or the next frame undoes them. A
 * purchase reads the balance, refuses with a sound if it falls short, and otherwise advances the
 * index, swaps the displays and stores the new balance. The linked controller and tower are
 * optional throughout.
 */
#include "penguin_defense/campaign/shop_manager.h"

#include "engine/render/particle_effect.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "penguin_defense/campaign/coins_manager.h"
#include "penguin_defense/combat/towers.h"
#include "penguin_defense/shared/campaign_keys.h"
#include "penguin_defense/shared/campaign_links.h"

namespace {

// An index outside the list is ignored, which lets callers pass index - 1 or a step past the end
// unchecked.
void show(const std::vector<engine::Ref<engine::SceneObject>>& list, int index, bool active) {
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return;
  if (auto* o = list[static_cast<size_t>(index)].get()) o->setActive(active);
}

// A button the balance does not cover is drawn dimmed; a tap on it is still refused with its
// sound, as every refused purchase is.
void showAffordable(engine::SceneObject* button, bool affordable) {
  engine::Image* image = button ? button->getComponent<engine::Image>() : nullptr;
  if (!image) return;
  const engine::Color colour = affordable ? engine::Color::white() : engine::Color{0.55f, 0.6f, 0.7f, 1.f};
  // This runs every frame for every button, so the colour is written only when it changes.
  if (image->color() != colour) image->setColor(colour);
}

}  // namespace

// Besides returning the stored coins, this overwrites the linked controller's score with them, so
// a purchase starts from the stored amount.
int shopManager::balance() {
  const int coins = campaign::keys::coins.read(campaign::store(*this));
  if (auto* m = manager.get()) m->score = coins;
  return coins;
}

float shopManager::currentInterval() {
  if (auto* tower = Pshoot.get()) return tower->speedshoot;
  // Without a linked tower (the menu's shop page) the interval is the one every tower takes
  // from the store in its next frame.
  const float stored = campaign::keys::speedshoot.read(campaign::store(*this));
  // DefenderTower falls back to the same 0.15 when the stored wait is not positive; change the two
  // together.
  return stored > 0.f ? stored : 0.15f;
}

void shopManager::onStart() {
  // Everything is hidden first because onUpdate only switches the current step on and never hides
  // the others.
  for (auto* list : {&listtt, &butt, &bullet})
    for (auto& o : *list)
      if (o) o->setActive(false);
  auto& prefs = campaign::store(*this);
  shopshipindex = campaign::keys::shopshipindex.read(prefs);
  bulletsIndex = campaign::keys::bulletsindex.read(prefs);
  // The names must be taken before showPrices adds prices to the labels, or the price would become
  // part of the name. A missing label still adds an empty entry, keeping names and buttons on the
  // same index.
  for (auto& o : butt) {
    const engine::Text* label = o ? o->getComponentInChildren<engine::Text>(true) : nullptr;
    shipNames_.push_back(label ? label->text() : std::string());
  }
  balance();
  showPrices();
}

void shopManager::showPrices() {
  const int coins = campaign::keys::coins.read(campaign::store(*this));
  campaign::setText(balancetext, "Coins: " + std::to_string(coins));
  campaign::setText(speedtext, "Faster bullets: " + std::to_string(speedcost));
  // The price text sits inside the speed button, so its parent is the object to dim.
  if (engine::Text* label = speedtext.get()) showAffordable(label->object().parent(), coins >= speedcost);
  for (size_t i = 0; i < butt.size(); ++i)
    showAffordable(butt[i].get(), i < powercost.size() && coins >= powercost[i]);
  for (size_t i = 0; i < butt.size() && i < shipNames_.size(); ++i) {
    engine::Text* label = butt[i] ? butt[i]->getComponentInChildren<engine::Text>(true) : nullptr;
    if (!label) continue;
    const std::string text = i < powercost.size() ? shipNames_[i] + ": " + std::to_string(powercost[i]) : shipNames_[i] + ": sold out";
    if (label->text() != text) label->setText(text);
  }
}

void shopManager::onUpdate() {
  auto& prefs = campaign::store(*this);
  shopshipindex = campaign::keys::shopshipindex.read(prefs);
  bulletsIndex = campaign::keys::bulletsindex.read(prefs);
  show(butt, shopshipindex, true);
  show(listtt, shopshipindex, true);
  show(bullet, bulletsIndex, true);
  balance();
  showPrices();
}

// Both ship buttons buy the same next step at the same price and differ only in the flag set at
// the end. At step 0 with 120 coins and a first price of 100, the step becomes 1, display 1
// replaces display 0, and 20 coins are stored.
void shopManager::buyShip(StoreKey<int> flag) {
  int coins = balance();
  // The range test has to come first, since the price lookups below index the list directly.
  const bool priced = shopshipindex >= 0 && static_cast<size_t>(shopshipindex) < powercost.size();
  if (!priced || coins < powercost[static_cast<size_t>(shopshipindex)]) {
    campaign::playSound(*this, "404");
    app().log().debug("noooo");
    return;
  }
  // At most the first three effects play, however many are linked.
  for (size_t i = 0; i < particule.size() && i < 3; ++i)
    if (auto* p = particule[i].get()) p->play();
  // The price is taken before the index advances; afterwards the same expression would read the
  // next ship's price.
  coins -= powercost[static_cast<size_t>(shopshipindex)];
  campaign::playSound(*this, "powerup");
  auto& prefs = campaign::store(*this);
  ++shopshipindex;
  campaign::keys::shopshipindex.write(prefs, shopshipindex);
  show(butt, shopshipindex, true);
  show(listtt, shopshipindex, true);
  show(butt, shopshipindex - 1, false);
  show(listtt, shopshipindex - 1, false);
  if (auto* m = manager.get()) m->score = coins;
  campaign::keys::coins.write(prefs, coins);
  flag.write(prefs, 1);
}

void shopManager::nextship1() { buyShip(campaign::keys::canshot1); }
void shopManager::nextship2() { buyShip(campaign::keys::canshot2); }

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
  campaign::keys::bulletsindex.write(prefs, bulletsIndex);
  show(bullet, bulletsIndex, true);
  show(bullet, bulletsIndex - 1, false);
  // The new interval is based on the one in use: with no tower linked and nothing positive stored,
  // 0.15 becomes 0.10.
  campaign::keys::speedshoot.write(prefs, currentInterval() - 0.05f);
  if (auto* m = manager.get()) m->score = coins;
  campaign::keys::coins.write(prefs, coins);
}
