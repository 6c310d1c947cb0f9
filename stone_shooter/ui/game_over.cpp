/*
 * Records the best score and coin count when a game starts, works out the results when it finishes
 * and plays them out on screen. OnGameFinished stores its figures before it calls Show, because
 * OnStartShowing reads them to fill the texts and start the panel and the logo. The coin count-up
 * is not part of those sequences: onUpdate advances it frame by frame and waits for the panel
 * through the countdown in countFrom_.
 */
#include "stone_shooter/ui/game_over.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/tween/loop_type.h"
#include "framework/events/events.h"
#include "stone_shooter/game/coin_manager.h"
#include "stone_shooter/game/score_manager.h"
#include "stone_shooter/ui/widget_ref.h"

namespace Quarrix::UI {

using engine::tween::Ease;
using Orlix::Events;

namespace {
// The coins' count-up: about a second for any amount, never slower than 12 coins a second.
constexpr float kCountUpSeconds = 1.f;
constexpr float kMinCoinsPerSecond = 12.f;
// The results panel rises into its place from below the screen as the logo arrives.
constexpr float kResultsRise = 1500.f;
constexpr float kResultsDelay = 0.45f;
constexpr float kResultsPop = 0.35f;
}  // namespace

void GameOver::Subscribe() {
  CanvasElement::Subscribe();
  Events::GameStarted += {this, &GameOver::OnGameStarted};
  Events::GameFinished += {this, &GameOver::OnGameFinished};
}

void GameOver::Unsubscribe() {
  CanvasElement::Unsubscribe();
  Events::GameStarted -= {this, &GameOver::OnGameStarted};
  Events::GameFinished -= {this, &GameOver::OnGameFinished};
}

void GameOver::OnGameStarted() {
  bestBefore_ = ScoreManager::GetBestScore();
  coinsBefore_ = CoinManager::GetCoinsCount();
}

// The comparison is strict, so equalling a best of 50 with 50 shows no mark. Coins that went from
// 10 to 7 during the game count as 0 earned, not -3.
void GameOver::OnGameFinished() {
  score_ = ScoreManager::GetCurrentScore();
  beatBest_ = score_ > bestBefore_;
  best_ = std::max(bestBefore_, score_);
  coinsEarned_ = std::max(0, CoinManager::GetCoinsCount() - coinsBefore_);
  Show();
}

void GameOver::OnStartShowing() {
  CanvasElement::OnStartShowing();
  ShowResults();
  ShowGameOverLogo([this] { AnimateFinishLogo(); });
}

void GameOver::ShowResults() {
  if (Orlix::UI::BaseText* t = scoreText.get()) t->SetText(score_);
  if (Orlix::UI::BaseText* t = bestScoreText.get()) t->SetText("BEST " + std::to_string(best_));
  if (Orlix::Core::Base* mark = newBestMark.get()) {
    mark->object().setActive(beatBest_);
    if (beatBest_) {
      mark->SetScale(1.f);
      mark->Sequence({mark->Delay(0.8f), mark->Scale(1.2f, 0.25f), mark->Scale(1.f, 0.25f)})
          .setLoops(engine::tween::kLoopForever, engine::tween::LoopType::Restart);
    }
  }
  // Setting coinsShown_ to -1 makes ShowCoins(0) write "+0"; left at 0 from an earlier showing, it
  // would return early.
  counted_ = 0.f;
  coinsShown_ = -1;
  ShowCoins(0);
  countFrom_ = kResultsDelay + kResultsPop;
  if (Orlix::Core::Base* panel = resultsPanel.get()) {
    panel->KillSequences();
    // The resting place is measured once, before the panel is first moved. Measuring again during
    // a rise would take a point on the way as the new resting place.
    if (!resultsY_) resultsY_ = panel->GetPositionY();
    panel->SetPositionY(*resultsY_ - kResultsRise);
    panel->Sequence({panel->Delay(kResultsDelay), panel->MoveY(*resultsY_, kResultsPop).setEase(Ease::OutBack)});
  }
}

void GameOver::ShowCoins(int shown) {
  if (shown == coinsShown_) return;
  coinsShown_ = shown;
  if (Orlix::UI::BaseText* t = coinsText.get()) t->SetText("+" + std::to_string(shown));
}

void GameOver::onUpdate() {
  if (coinsShown_ < 0 || coinsShown_ >= coinsEarned_) return;
  if (countFrom_ > 0.f) {  // the panel is still on its way
    countFrom_ -= app().time().unscaledDeltaTime();
    return;
  }
  // 5 coins run at 12 a second and take about 0.42 s; 100 coins run at 100 a second and take 1 s.
  // The fraction is kept in counted_, so short frames still add up to whole coins.
  const float rate = std::max(kMinCoinsPerSecond, static_cast<float>(coinsEarned_) / kCountUpSeconds);
  counted_ = std::min(static_cast<float>(coinsEarned_), counted_ + rate * app().time().unscaledDeltaTime());
  ShowCoins(static_cast<int>(counted_));
}

void GameOver::ShowGameOverLogo(std::function<void()> finishAction) {
  Orlix::Core::Base& logo = widget(gameOverLogo, *this, "gameOverLogo");
  logo.SetScale(1.f);
  logo.SetPositionX(-900.f);
  logo.Sequence({logo.MoveX(0.f, 0.8f).setEase(Ease::OutBack), logo.OnFinish(std::move(finishAction))});
}

void GameOver::AnimateFinishLogo() {
  Orlix::Core::Base& logo = widget(gameOverLogo, *this, "gameOverLogo");
  logo.Sequence({logo.Delay(1.f), logo.Scale(1.5f, 0.2f), logo.Scale(1.f, 0.2f)})
      .setLoops(engine::tween::kLoopForever, engine::tween::LoopType::Restart);
}

}  // namespace Quarrix::UI
