/*
 * Drives the score label from three events: a started game shows the screen, a finished one hides
 * it, and a score change rewrites and pops the label. The label is switched off while the screen
 * comes in, then switched on and filled with the current score.
 */
#include "stone_shooter/ui/game.h"

#include "engine/tween/loop_type.h"
#include "framework/events/events.h"
#include "stone_shooter/game/score_manager.h"
#include "stone_shooter/ui/widget_ref.h"

namespace Quarrix::UI {

using Orlix::Events;

void Game::Subscribe() {
  CanvasElement::Subscribe();
  Events::GameStarted += {this, &Game::OnGameStarted};
  Events::GameFinished += {this, &Game::OnGameFinished};
  Events::CurrentScoreChanged += {this, &Game::OnCurrentScoreChanged};
}

void Game::Unsubscribe() {
  CanvasElement::Unsubscribe();
  Events::GameStarted -= {this, &Game::OnGameStarted};
  Events::GameFinished -= {this, &Game::OnGameFinished};
  Events::CurrentScoreChanged -= {this, &Game::OnCurrentScoreChanged};
}

void Game::OnGameStarted() { Show(); }
void Game::OnGameFinished() { Hide(); }

void Game::OnStartShowing() {
  CanvasElement::OnStartShowing();
  widget(currentScoreText, *this, "currentScoreText").Deactivate();
}

void Game::OnFinishShowing() {
  CanvasElement::OnFinishShowing();
  widget(currentScoreText, *this, "currentScoreText").Activate();
  UpdateCurrentScoreText();
}

void Game::OnCurrentScoreChanged() {
  UpdateCurrentScoreText();
  AnimateCurrentScore();
}

void Game::UpdateCurrentScoreText() { widget(currentScoreText, *this, "currentScoreText").SetText(ScoreManager::GetCurrentScore()); }

void Game::AnimateCurrentScore() {
  Orlix::UI::BaseText& label = widget(currentScoreText, *this, "currentScoreText");
  // Starting another pop in mid-scale would make Yoyo return to that enlarged scale instead of the
  // resting one.
  if (label.IsAnySequenceRunning()) return;
  // Two loops of 0.075 s: up to 1.4, then back to the starting scale, 0.15 s in all.
  label.Sequence({label.Scale(1.4f, 0.075f)}).setLoops(2, engine::tween::LoopType::Yoyo);
}

}  // namespace Quarrix::UI
