#pragma once
// Quarrix::UI::Menu: the start screen, shown on every scene load: the best score on a panel
// that drops in, and a finger sweeping over a hint panel. It leaves when the game starts.

#include "engine/core/ref.h"
#include "framework/ui/base_text.h"
#include "framework/ui/canvas_element.h"

namespace Quarrix::UI {

class Menu : public Orlix::UI::CanvasElement {
 public:
  // --- editor references (anchored so that x = 0 is the canvas's horizontal centre)
  engine::Ref<Orlix::Core::Base> infoPanel;
  engine::Ref<Orlix::UI::BaseText> bestScoreText;
  engine::Ref<Orlix::Core::Base> fingerBase;
  engine::Ref<Orlix::Core::Base> finger;

  void onCreate() override;
  void Subscribe() override;
  void Unsubscribe() override;
  void OnStartShowing() override;
  void OnStartHiding() override;

  virtual void OnSceneLoaded();
  virtual void OnGameStarted();
  virtual void ShowInfo();
  virtual void HideInfo();
  virtual void ShowFingerBase();
  virtual void HideFingerBase();
  virtual void AnimateFinger();
  virtual void StopFingerAnimation();
  virtual void UpdateBestScoreText();
};


}  // namespace Quarrix::UI
