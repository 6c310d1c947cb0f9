/*
 * Keeps the penguin firing through two delayed calls that schedule each other: shoot books
 * pauseshoot, which books the next shoot. onUpdate refreshes the stored settings that the next
 * step of this cycle will use.
 */
#include "penguin_defense/combat/principal_shooter.h"

#include "engine/core/application.h"
#include "engine/store/settings_store.h"
#include "penguin_defense/combat/fire_points.h"
#include "penguin_defense/combat/scene_links.h"
#include "penguin_defense/shared/campaign_keys.h"

namespace {
constexpr float kPause = 0.1f;
constexpr float kFallbackWait = 0.15f;
}  // namespace

void principalshoot::onStart() {
  speedshoot = campaign::keys::speedshoot.read(app().get<engine::SettingsStore>());
  // The first shot runs before any update, so it uses the scene's prefabsIndex and projectile 0.
  shoot();
}

void principalshoot::onUpdate() {
  const auto& store = app().get<engine::SettingsStore>();
  prefabsIndex = campaign::keys::prefabsIndex.read(store);
  indexPrefabPrincipalP = campaign::keys::bulletsindexP.read(store);
  speedshoot = campaign::keys::speedshoot.read(store);
  // A stored 0 becomes 0.15, which makes a full cycle of 0.25 s.
  if (speedshoot <= 0.f) speedshoot = kFallbackWait;
}

void principalshoot::shoot() {
  combat::Muzzle at;
  if (!combat::muzzleAt(FirePoint, prefabsIndex, at)) return;
  // An empty projectile list skips the copy, but the click and the rhythm go on.
  if (const engine::TemplateRef* shot = combat::clampedEntry(Prefabs, indexPrefabPrincipalP)) combat::copyTemplate(*this, *shot, at.position, at.rotation);
  combat::playSound(*this, "click");
  invoke("pauseshoot", kPause, [this] { pauseshoot(); });
}

void principalshoot::pauseshoot() {
  invoke("shoot", speedshoot, [this] { shoot(); });
}
