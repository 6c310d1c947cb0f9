/*
 * Turns presses and the cannon's death into the start, finish and reload of a game. A press during
 * play changes nothing here. The flags are set before the matching events are raised, so handlers
 * already read the new state.
 */
#include "stone_shooter/game/game_manager.h"

#include "engine/core/application.h"
#include "framework/events/events.h"
#include "stone_shooter/game/bound_application.h"

namespace Quarrix {

using Orlix::Events;

void GameManager::onCreate() {
  BoundApplication::Bind(app());
  // The flags are static and outlive the scene, so without this a reloaded scene would still count
  // as finished.
  isGameStarted_ = false;
  isGameFinished_ = false;
  Events::PointerDown += {this, &GameManager::OnPointerDown};
  Events::PlayerDied += {this, &GameManager::OnPlayerDied};
}

void GameManager::onDestroy() {
  Events::PointerDown -= {this, &GameManager::OnPointerDown};
  Events::PlayerDied -= {this, &GameManager::OnPlayerDied};
}

void GameManager::OnPointerDown() {
  if (!isGameStarted_)
    StartGame();
  else if (isGameFinished_)
    LoadLevel();
}

void GameManager::OnPlayerDied() { FinishGame(); }

void GameManager::StartGame() {
  isGameStarted_ = true;
  // Comes first so that listeners can reset, as ScoreManager does, before the GameStarted handlers
  // run.
  Events::PreGameStarted.Call();
  Events::GameStarted.Call();
}

void GameManager::FinishGame() {
  isGameFinished_ = true;
  Events::GameFinished.Call();
}

void GameManager::LoadLevel() {
  engine::SceneManager& scenes = app().scenes();
  const int index = scenes.activeBuildIndex();
  if (index >= 0)
    scenes.loadScene(index);
  else
    scenes.loadScene(app().activeScene().name());
}

}  // namespace Quarrix
