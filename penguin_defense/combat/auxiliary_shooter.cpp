/*
 * Fires in a loop of two delayed calls: shoot22 fires and queues pauseshoot1, which queues shoot22
 * again. With a stored wait of 0.15 the shots come 0.3 + 0.15 = 0.45 seconds apart.
 */
#include "penguin_defense/combat/auxiliary_shooter.h"

#include "engine/core/application.h"
#include "engine/store/settings_store.h"
#include "penguin_defense/combat/fire_points.h"
#include "penguin_defense/combat/scene_links.h"
#include "penguin_defense/shared/campaign_keys.h"

namespace {
constexpr float kPause = 0.3f;
constexpr float kFallbackWait = 0.3f;
}  // namespace

void AuxiliaryShooter::onStart() {
  const auto& store = app().get<engine::SettingsStore>();
  speedshoot = campaign::keys::speedshoot.read(store);
  shoot22();
  indexPrefab = campaign::keys::bulletsindex.read(store);
}

void AuxiliaryShooter::onUpdate() {
  speedshoot = campaign::keys::speedshoot.read(app().get<engine::SettingsStore>());
  if (speedshoot <= 0.f) speedshoot = kFallbackWait;
}

void AuxiliaryShooter::shoot22() {
  combat::Muzzle at;
  // Returning here queues nothing, so the loop ends when there is no fire point. A missing
  // projectile only skips the copy.
  if (!combat::muzzleAt(FirePoint, 0, at)) return;
  if (const engine::TemplateRef* shot = combat::clampedEntry(Prefabs, indexPrefab)) combat::copyTemplate(*this, *shot, at.position, at.rotation);
  invoke("pauseshoot1", kPause, [this] { pauseshoot1(); });
}

void AuxiliaryShooter::pauseshoot1() {
  // The wait is read when the pause ends, so a changed speed applies from the next wait.
  invoke("shoot22", speedshoot, [this] { shoot22(); });
}
