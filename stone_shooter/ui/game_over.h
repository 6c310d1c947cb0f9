#pragma once
// Quarrix::UI::GameOver: the game-over page. Shown when the game finishes: the logo slides in
// from the left, then pulses every 1.4 s until the scene goes; below it the results: the score
// of the game just played, the best score (with its mark when this game beat it) and the coins
// the game earned, counted up from zero over about a second once the results panel has risen
// into its place.
//
// What the results show is read at the start and the end of the game (best score and coins
// before it began, the score and coins when it finished), so the order in which the game's
// other listeners store the new best does not matter.

#include <functional>
#include <optional>

#include "engine/core/ref.h"
#include "framework/ui/base_text.h"
#include "framework/ui/canvas_element.h"

namespace Quarrix::UI {

class GameOver : public Orlix::UI::CanvasElement {
 public:
  engine::Ref<Orlix::Core::Base> gameOverLogo;  // editor reference, a UI rectangle
  // Editor references of the results: the score, the best score, the mark shown when the best
  // was just beaten, and the coins earned. Left empty, a result is not shown.
  engine::Ref<Orlix::UI::BaseText> scoreText;
  engine::Ref<Orlix::UI::BaseText> bestScoreText;
  engine::Ref<Orlix::Core::Base> newBestMark;
  engine::Ref<Orlix::UI::BaseText> coinsText;
  engine::Ref<Orlix::Core::Base> resultsPanel;  // rises in as the logo arrives

  void Subscribe() override;
  void Unsubscribe() override;
  void OnStartShowing() override;
  void onUpdate() override;

  virtual void OnGameStarted();
  virtual void OnGameFinished();
  virtual void ShowGameOverLogo(std::function<void()> finishAction);
  virtual void AnimateFinishLogo();

  // The results of the game that finished last.
  int Score() const { return score_; }
  int BestScore() const { return best_; }
  bool BeatBest() const { return beatBest_; }
  int CoinsEarned() const { return coinsEarned_; }

 private:
  void ShowResults();
  void ShowCoins(int shown);

  int bestBefore_ = 0, coinsBefore_ = 0;
  int score_ = 0, best_ = 0, coinsEarned_ = 0;
  bool beatBest_ = false;
  float counted_ = 0.f;    // the coins the count-up has reached
  float countFrom_ = 0.f;  // seconds until the count-up starts
  std::optional<float> resultsY_;  // the results panel's place
  int coinsShown_ = -1;
};

}  // namespace Quarrix::UI
