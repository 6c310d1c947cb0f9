/*
 * Mirrors the press state into an animator bool on each frame of a running game. onUpdate returns
 * early once the game is finished, so the last value would stay set; the GameFinished handler
 * clears it for that reason. Without an animator nothing is set.
 */
#include "stone_shooter/game/player_base.h"

#include "engine/animation/animator.h"
#include "framework/events/events.h"
#include "stone_shooter/game/game_manager.h"
#include "stone_shooter/game/universal_input.h"

namespace Quarrix {

using Orlix::Events;

void PlayerBase::onCreate() {
  animator_ = engine::Ref<engine::Animator>(getComponent<engine::Animator>());
  Events::GameFinished += {this, &PlayerBase::OnGameFinished};
}

void PlayerBase::onDestroy() { Events::GameFinished -= {this, &PlayerBase::OnGameFinished}; }

void PlayerBase::onUpdate() {
  if (!GameManager::IsGameStarted() || GameManager::IsGameFinished()) return;
  if (auto* a = animator_.get()) a->setBool(_isShootingParameterName, UniversalInput::IsPressed());
}

void PlayerBase::OnGameFinished() {
  if (auto* a = animator_.get()) a->setBool(_isShootingParameterName, false);
}

}  // namespace Quarrix
