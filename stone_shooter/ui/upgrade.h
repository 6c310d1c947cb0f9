#pragma once
// Quarrix::UI::Upgrade: the upgrade screen with its Speed and Power tabs. It slides its tab
// panel in when the scene loads and out when a game starts, shows the selected upgrade's
// name, value and price, and forwards the tab and upgrade buttons' taps to the upgrade states.
// The chosen tab is drawn over the other and in its full colours; the other is darkened. A
// tap on the upgrade button that the coins do not cover shakes the button (the refusal's
// sound is the sound manager's, on UpgradeFailed).

#include <memory>
#include <optional>

#include "engine/core/ref.h"
#include "framework/ui/base_text.h"
#include "framework/ui/canvas_element.h"
#include "stone_shooter/game/upgrade_state.h"

namespace Quarrix::UI {

class Upgrade : public Orlix::UI::CanvasElement {
 public:
  // --- editor references
  engine::Ref<Orlix::Core::Base> tabsHolder;
  engine::Ref<Orlix::Core::Base> speedTab;
  engine::Ref<Orlix::Core::Base> powerTab;
  engine::Ref<Orlix::UI::BaseText> tabNameText;
  engine::Ref<Orlix::UI::BaseText> currentAbilityValueText;
  engine::Ref<Orlix::UI::BaseText> priceText;
  engine::Ref<Orlix::Core::Base> upgradeButton;  // shaken when a tap is refused; may be empty

  void onCreate() override;
  void Subscribe() override;
  void Unsubscribe() override;
  void OnStartShowing() override;
  void OnStartHiding() override;
  // The initialisation: the states, Speed selected (no event).
  void onStart() override;

  virtual void OnSceneLoaded();
  virtual void OnGameStarted();
  virtual void ShowTabs();
  virtual void HideTabs();
  virtual void ChangeState(UpgradeState& state);
  virtual void SelectTab(UpgradeState& state);
  // The buttons' actions. A tap that arrives before the screen's first frame initialises it
  // first.
  virtual void OnSelectSpeedTab();
  virtual void OnSelectPowerTab();
  virtual void OnUpgrade();

  UpgradeState* CurrentState() const { return currentState; }

 protected:
  std::unique_ptr<UpgradeStatePower> powerState;
  std::unique_ptr<UpgradeStateSpeed> speedState;
  UpgradeState* currentState = nullptr;

 private:
  void Initialize();
  void MarkSelectedTab();
  void ShowValueAndPrice(UpgradeState& state);
  void ShakeUpgradeButton();
  void StopShaking();

  std::optional<float> buttonRestX_;  // where the shaken button stands still
};

}  // namespace Quarrix::UI
