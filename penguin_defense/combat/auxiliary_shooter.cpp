#include "penguin_defense/combat/auxiliary_shooter.h"

#include "engine/core/application.h"
#include "engine/store/settings_store.h"
#include "penguin_defense/combat/fire_points.h"
#include "penguin_defense/combat/scene_links.h"

namespace {
constexpr float kPause = 0.3f;
constexpr float kFallbackWait = 0.3f;
}  // namespace

void AuxiliaryShooter::onStart() {
  const auto& store = app().get<engine::SettingsStore>();
  speedshoot = store.getFloat("speedshoot");
  shoot22();
  indexPrefab = store.getInt("bulletsindex");
}

void AuxiliaryShooter::onUpdate() {
  speedshoot = app().get<engine::SettingsStore>().getFloat("speedshoot");
  if (speedshoot <= 0.f) speedshoot = kFallbackWait;
}

void AuxiliaryShooter::shoot22() {
  combat::Muzzle at;
  if (!combat::muzzleAt(FirePoint, 0, at)) return;
  if (const engine::TemplateRef* shot = combat::clampedEntry(Prefabs, indexPrefab)) combat::copyTemplate(*this, *shot, at.position, at.rotation);
  invoke("pauseshoot1", kPause, [this] { pauseshoot1(); });
}

void AuxiliaryShooter::pauseshoot1() {
  invoke("shoot22", speedshoot, [this] { shoot22(); });
}
