/*
 * Runs a fixed timetable counted from onStart: extra weapons at 6, 8.3 and 11.3 seconds, a tower
 * upgrade at 25, and prefabsIndex back from 1 to 0 at 27. The timeline object goes at 28, after
 * the last step.
 */
#include "penguin_defense/campaign/tuto_manager.h"

#include "penguin_defense/combat/extra_weapon.h"
#include "penguin_defense/combat/towers.h"
#include "penguin_defense/shared/campaign_keys.h"
#include "penguin_defense/shared/campaign_links.h"

void tuto_manager::onStart() {
  auto& prefs = campaign::store(*this);
  campaign::keys::prefabsIndex.write(prefs, 1);
  invoke("activethunder", 6.f, [this] { activethunder(); });
  invoke("activate_barage", 8.3f, [this] { activate_barage(); });
  invoke("active_mine", 11.3f, [this] { active_mine(); });
  invoke("upgrade", 25.f, [this] { upgrade(); });
  invoke("activate_player", 27.f, [this] { activate_player(); });
  // This replaces whatever score was stored, and is written well before the upgrade at 25 seconds
  // that spends it.
  campaign::keys::score.write(prefs, 1000);
  // The links are resolved after the calls are queued, which works because the earliest of them
  // fires six seconds later.
  extrawepo = campaign::componentOn<Extraweapon>(*this, "Extra Weapon");
  playershoo = campaign::componentOn<PlayerShoot>(*this, "PLAYER DEF P6");
  if (auto* t = timeline.get()) t->destroy(28.f);
}

void tuto_manager::activethunder() {
  if (auto* w = extrawepo.get()) w->ActiveThunder();
}

void tuto_manager::activate_barage() {
  if (auto* w = extrawepo.get()) w->ActivateBarage();
}

void tuto_manager::active_mine() {
  if (auto* w = extrawepo.get()) w->ActiveMine();
}

void tuto_manager::upgrade() {
  if (auto* tower = playershoo.get()) tower->nextweapon();
}

void tuto_manager::activate_player() { campaign::keys::prefabsIndex.write(campaign::store(*this), 0); }
