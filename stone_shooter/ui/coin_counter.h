#pragma once
// Quarrix::UI::CoinCounter: the stored coin count, on screen for the whole scene; it slides
// in when the scene loads and follows every change of the count.

#include "engine/core/ref.h"
#include "framework/ui/base_text.h"
#include "framework/ui/canvas_element.h"

namespace Quarrix::UI {

class CoinCounter : public Orlix::UI::CanvasElement {
 public:
  engine::Ref<Orlix::Core::Base> coinPanel;    // editor reference, a UI rectangle
  engine::Ref<Orlix::UI::BaseText> coinText;   // editor reference

  void onCreate() override;
  void Subscribe() override;
  void Unsubscribe() override;
  void OnStartShowing() override;

  virtual void OnSceneLoaded();
  virtual void OnCoinCountChanged();
  virtual void ShowCoinPanel();
  virtual void UpdateCoinCountText();
};

}  // namespace Quarrix::UI
