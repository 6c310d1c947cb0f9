/*
 * Answers PlayerDied with three independent effects: a fading flash, a camera shake and a debris
 * burst. Each is skipped when a reference it needs is empty, without holding back the others. The
 * subscription made in onCreate is removed in onDestroy, so the event keeps no handler of a
 * destroyed component.
 */
#include "stone_shooter/game/cannon_death.h"

#include "engine/core/scene_object.h"
#include "engine/render/particle_effect.h"
#include "engine/tween/ease.h"
#include "framework/events/events.h"
#include "stone_shooter/game/player.h"

namespace Quarrix {

using engine::tween::Ease;
using Orlix::Events;

namespace {
constexpr float kFlashOpacity = 0.75f;
constexpr float kFlashFade = 0.45f;
// The shake: swings as shares of the first, each reached in kSwing seconds, then rest.
constexpr engine::Vec2 kSwings[] = {{1.f, 0.5f}, {-0.85f, -0.35f}, {0.6f, 0.3f}, {-0.4f, -0.2f}, {0.2f, 0.1f}, {0.f, 0.f}};
constexpr float kSwing = 0.05f;
}  // namespace

void CannonDeath::onCreate() { Events::PlayerDied += {this, &CannonDeath::OnPlayerDied}; }

void CannonDeath::onDestroy() { Events::PlayerDied -= {this, &CannonDeath::OnPlayerDied}; }

void CannonDeath::OnPlayerDied() {
  if (Orlix::Core::Base* flash = _flash.get()) {
    flash->KillSequences();
    flash->SetFade(kFlashOpacity);
    flash->Sequence({flash->Fade(0.f, kFlashFade).setEase(Ease::OutQuad)});
  }
  if (Orlix::Core::Base* camera = _camera.get()) {
    // Swings about where the camera stands now (its game framing), ending there.
    const engine::Vec3 rest = camera->GetPosition();
    std::vector<Orlix::Core::SequenceStep> steps;
    // Targets are offsets from rest, not from the previous swing, so the closing zero entry lands
    // exactly on rest. With _shake 0.22 the first is 0.22 in x and 0.11 in y; six swings take 0.3
    // seconds.
    for (const engine::Vec2 s : kSwings) steps.emplace_back(camera->Move(rest + engine::Vec3(s.x * _shake, s.y * _shake, 0.f), kSwing));
    camera->KillSequences(true);
    camera->Sequence(steps);
  }
  engine::ParticleEffect* debris = _debris.get();
  Player* player = _player.get();
  if (debris && player) {
    debris->transform().setPosition(player->transform().position() + engine::Vec3(0.f, 0.4f, -0.4f));
    debris->stop();
    debris->play();
  }
}

}  // namespace Quarrix
