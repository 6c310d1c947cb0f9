#pragma once
// Quarrix::UI::Game: the in-game score. Shown when a game starts (the label stays hidden
// while the screen comes in), hidden when it finishes; every score change rewrites the label
// and pops it once (a pop already running is not restarted).

#include "engine/core/ref.h"
#include "framework/ui/base_text.h"
#include "framework/ui/canvas_element.h"

namespace Quarrix::UI {

class Game : public Orlix::UI::CanvasElement {
 public:
  engine::Ref<Orlix::UI::BaseText> currentScoreText;  // editor reference

  void Subscribe() override;
  void Unsubscribe() override;
  void OnStartShowing() override;
  void OnFinishShowing() override;

  virtual void OnGameStarted();
  virtual void OnGameFinished();
  virtual void OnCurrentScoreChanged();
  virtual void UpdateCurrentScoreText();
  virtual void AnimateCurrentScore();
};

}  // namespace Quarrix::UI
