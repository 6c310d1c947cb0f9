/*
 * Reads and writes four integers in the settings store of the bound application, which is looked
 * up again on each call. BoundApplication::Bind has to run before the first access; the managers
 * and the cannon do this in onCreate. Upgrade levels are clamped on reading, while the setters
 * store the value as given.
 */
#include "stone_shooter/game/data.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/application.h"
#include "engine/store/settings_store.h"
#include "stone_shooter/game/bound_application.h"

namespace Quarrix {

namespace {

engine::SettingsStore& store() {
  engine::Application& app = BoundApplication::Get("Quarrix::Data");
  auto* s = app.find<engine::SettingsStore>();
  if (!s) throw std::logic_error("Quarrix::Data: the bound application has no settings store");
  return *s;
}

}  // namespace

int Data::GetBestScore() { return store().getInt(bestScoreKey, bestScoreDefault); }
void Data::SetBestScore(int newBestScore) { store().setInt(bestScoreKey, newBestScore); }
int Data::GetCoinsCount() { return store().getInt(coinsCountKey, coinsCountDefault); }
void Data::SetCoinsCount(int newCoinsCount) { store().setInt(coinsCountKey, newCoinsCount); }
int Data::GetShootPower() { return std::max(1, store().getInt(shootPowerKey, shootPowerDefault)); }
void Data::SetShootPower(int value) { store().setInt(shootPowerKey, value); }
// A stored 0 reads as 1. Player takes this as volleys per second and would not fire at 0.
int Data::GetShootSpeed() { return std::max(1, store().getInt(shootSpeedKey, shootSpeedDefault)); }
void Data::SetShootSpeed(int value) { store().setInt(shootSpeedKey, value); }

}  // namespace Quarrix
