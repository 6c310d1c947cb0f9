/*
 * Drives a tower from the settings store. Each update reloads its indices, shot wait and score,
 * then refreshes the price label, upgrade button, badge and visible model. Firing runs beside this
 * as a loop of delayed calls between shoot and pauseshoot, using whatever values the last update
 * left. Because the store overrides the members every frame, nextweapon writes each change back to
 * it. Extra move only switches components and the fire point, and is not stored.
 */
#include "penguin_defense/combat/defender_tower.h"

#include <algorithm>
#include <string>

#include "engine/animation/animator.h"
#include "engine/core/application.h"
#include "engine/store/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "penguin_defense/combat/drag_movers.h"
#include "penguin_defense/combat/fire_points.h"
#include "penguin_defense/combat/scene_links.h"
#include "penguin_defense/shared/battle_counters.h"
#include "penguin_defense/shared/campaign_keys.h"

namespace {
constexpr float kPause = 0.1f;
constexpr float kFallbackWait = 0.15f;

// Accepts null, so callers can pass an unlinked reference straight from get().
void setObjectActive(engine::Component* c, bool active) {
  if (c) c->object().setActive(active);
}
}  // namespace

void DefenderTower::onStart() {
  setObjectActive(forflech.get(), false);
  if (Extra_Move* e = Extra.get()) e->setEnabled(false);
  setObjectActive(close.get(), false);
  coinss = combat::componentOn<BattleCounters>(*this, "GameManager");
  speedshoot = campaign::keys::speedshoot.read(app().get<engine::SettingsStore>());
  // The stored indices have not been read yet, so the first shot uses projectile index 0.
  shoot();
  anim = combat::componentOn<engine::Animator>(*this, names_.badge);
  PcostText = combat::componentOn<engine::Text>(*this, names_.priceLabel);
}

void DefenderTower::onUpdate() {
  // The index is public and scene data may hold another value; only 0 and 1 have a meaning here.
  firepoint_index = std::clamp(firepoint_index, 0, 1);
  auto& store = app().get<engine::SettingsStore>();
  indexPrefabPrincipal = names_.bulletsKey.read(store);
  indexPower = names_.costKey.read(store);
  towerindex = names_.modelKey.read(store);
  speedshoot = campaign::keys::speedshoot.read(store);
  // The score is refreshed before buttonverification, which judges affordability through
  // balance().
  if (BattleCounters* c = coinss.get()) c->score = campaign::keys::score.read(store);
  if (engine::Text* label = PcostText.get()) {
    const int* price = nextPrice();
    label->setText(price ? std::to_string(*price) : std::string(kMaxLevelLabel));
  }
  // Only the member is corrected, not the store. With the fallback the tower fires every 0.1 +
  // 0.15 = 0.25 seconds.
  if (speedshoot <= 0.f) speedshoot = kFallbackWait;
  buttonverification();
}

int DefenderTower::balance() const {
  if (const BattleCounters* c = coinss.get()) return c->score;
  return campaign::keys::score.read(app().get<engine::SettingsStore>());
}

// A purchase needs a price at the current index and a projectile and model at the next one. With 3
// prices, 4 projectiles and 4 models, index 2 can still buy (2 < 3, 3 < 4) and index 3 cannot;
// with only 3 models, index 2 is already the last level. Adding 1 on the left avoids size() - 1,
// which would wrap around on an empty list.
bool DefenderTower::hasNextLevel() const {
  if (indexPower < 0) return false;
  const size_t bought = static_cast<size_t>(indexPower);
  return bought < powercost.size() && bought + 1 < Prefabs.size() && bought + 1 < towers.size();
}

// Null means no further level, which callers must test before reading the price. The pointer
// refers into powercost, so do not keep it across a change to that list.
const int* DefenderTower::nextPrice() const { return hasNextLevel() ? &powercost[static_cast<size_t>(indexPower)] : nullptr; }

void DefenderTower::shoot() {
  combat::Muzzle at;
  // Without a usable fire point the firing loop ends here, since the next call is queued only
  // below.
  if (!combat::muzzleAt(FirePoint, firepoint_index, at)) return;
  if (const engine::TemplateRef* shot = combat::clampedEntry(Prefabs, indexPrefabPrincipal)) combat::copyTemplate(*this, *shot, at.position, at.rotation);
  invoke("pauseshoot", kPause, [this] { pauseshoot(); });
}

void DefenderTower::pauseshoot() {
  invoke("shoot", speedshoot, [this] { shoot(); });
}

void DefenderTower::nextweapon() {
  auto& store = app().get<engine::SettingsStore>();
  // The score is read afresh from the store, as coins may have been earned or spent since the last
  // update.
  int score = campaign::keys::score.read(store);
  if (BattleCounters* c = coinss.get()) c->score = score;
  const int* price = nextPrice();
  if (!price || score < *price) {
    combat::playSound(*this, "404");
    return;
  }
  score -= *price;
  if (BattleCounters* c = coinss.get()) c->score = score;
  campaign::keys::score.write(store, score);
  combat::playSound(*this, "speedup");
  combat::copyTemplate(*this, fxx, transform().position());
  // The three indices advance together but are stored under separate keys. Each must be written,
  // or the next update would reload the old value and the paid level would be partly lost.
  ++indexPower;
  names_.costKey.write(store, indexPower);
  ++indexPrefabPrincipal;
  ++towerindex;
  names_.bulletsKey.write(store, indexPrefabPrincipal);
  names_.modelKey.write(store, towerindex);
}

void DefenderTower::buttonverification() {
  const int* price = nextPrice();
  const bool affordable = price && balance() >= *price;
  if (engine::Button* b = Upgrade.get()) b->setInteractable(affordable);
  if (engine::Animator* a = anim.get()) {
    // The two flags are always set as opposites, so the badge animator is not left with both on.
    if (affordable) {
      a->setBool("allez", true);
      a->setBool("retour", false);
    } else {
      a->setBool("retour", true);
      a->setBool("allez", false);
    }
  }
  // Exactly one model shows. The shown one is never switched off and on again: that would
  // take its colliders out of the physics world and back every frame.
  const engine::Ref<engine::SceneObject>* shown = combat::clampedEntry(towers, towerindex);
  // The model to keep is recognised by its slot's address, which works because shown points into
  // this same list. The others are hidden before it is switched on.
  for (auto& model : towers)
    if (engine::SceneObject* m = model.get(); m && &model != shown) m->setActive(false);
  if (shown)
    if (engine::SceneObject* m = shown->get()) m->setActive(true);
}

void DefenderTower::ActiveExMove() {
  if (moveLeftRight* m = playerMove.get()) m->setEnabled(false);
  if (Extra_Move* e = Extra.get()) e->setEnabled(true);
  setObjectActive(close.get(), true);
  setObjectActive(forflech.get(), true);
  // Capped at 1, so a repeated call while already in extra move stays on the second fire point.
  firepoint_index = std::min(firepoint_index + 1, 1);
  combat::copyTemplate(*this, efffect, transform().position());
  combat::playSound(*this, "powerup");
}

// Reverses the switches made by ActiveExMove, without effect or sound. The floor of 0 makes it
// harmless to call in normal mode.
void DefenderTower::desActiveExMove() {
  if (moveLeftRight* m = playerMove.get()) m->setEnabled(true);
  if (Extra_Move* e = Extra.get()) e->setEnabled(false);
  setObjectActive(close.get(), false);
  setObjectActive(forflech.get(), false);
  firepoint_index = std::max(firepoint_index - 1, 0);
}
