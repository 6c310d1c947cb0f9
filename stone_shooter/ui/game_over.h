#pragma once
// Quarrix::UI::GameOver: the game-over logo. Shown when the game finishes: the logo slides in
// from the left, then pulses every 1.4 s until the scene goes.

#include <functional>

#include "engine/core/ref.h"
#include "framework/ui/canvas_element.h"

namespace Quarrix::UI {

class GameOver : public Orlix::UI::CanvasElement {
 public:
  engine::Ref<Orlix::Core::Base> gameOverLogo;  // editor reference, a UI rectangle

  void Subscribe() override;
  void Unsubscribe() override;
  void OnStartShowing() override;

  virtual void OnGameFinished();
  virtual void ShowGameOverLogo(std::function<void()> finishAction);
  virtual void AnimateFinishLogo();
};

}  // namespace Quarrix::UI
