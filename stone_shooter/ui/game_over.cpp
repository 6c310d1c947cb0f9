/*
 * Brings in the logo once the game has finished: showing the screen starts the slide, and the
 * slide's finish callback starts the endless pulse. Chaining them through the callback keeps the
 * pulse from starting before the logo has arrived.
 */
#include "stone_shooter/ui/game_over.h"

#include "engine/tween/loop_type.h"
#include "framework/events/events.h"
#include "stone_shooter/ui/widget_ref.h"

namespace Quarrix::UI {

using engine::tween::Ease;
using Orlix::Events;

void GameOver::Subscribe() {
  CanvasElement::Subscribe();
  Events::GameFinished += {this, &GameOver::OnGameFinished};
}

void GameOver::Unsubscribe() {
  CanvasElement::Unsubscribe();
  Events::GameFinished -= {this, &GameOver::OnGameFinished};
}

void GameOver::OnGameFinished() { Show(); }

void GameOver::OnStartShowing() {
  CanvasElement::OnStartShowing();
  ShowGameOverLogo([this] { AnimateFinishLogo(); });
}

void GameOver::ShowGameOverLogo(std::function<void()> finishAction) {
  Orlix::Core::Base& logo = widget(gameOverLogo, *this, "gameOverLogo");
  logo.SetScale(1.f);
  logo.SetPositionX(-900.f);
  logo.Sequence({logo.MoveX(0.f, 0.8f).setEase(Ease::OutBack), logo.OnFinish(std::move(finishAction))});
}

void GameOver::AnimateFinishLogo() {
  Orlix::Core::Base& logo = widget(gameOverLogo, *this, "gameOverLogo");
  // One round takes 1 + 0.2 + 0.2 = 1.4 s and ends at scale 1, the scale the slide left, so
  // Restart repeats it without a jump.
  logo.Sequence({logo.Delay(1.f), logo.Scale(1.5f, 0.2f), logo.Scale(1.f, 0.2f)})
      .setLoops(engine::tween::kLoopForever, engine::tween::LoopType::Restart);
}

}  // namespace Quarrix::UI
