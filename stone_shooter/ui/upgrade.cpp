/*
 * Runs the upgrade screen through two state objects: the tab handlers choose the current one, and
 * OnUpgrade asks it whether it can upgrade before telling it to. Initialize creates both states on
 * its first call, and the three button handlers call it before they touch a state. The button's
 * shake works from a resting x that is measured once and then reused.
 */
#include "stone_shooter/ui/upgrade.h"

#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"
#include "framework/events/events.h"
#include "stone_shooter/game/bound_application.h"
#include "stone_shooter/ui/widget_ref.h"

namespace Quarrix::UI {

using engine::tween::Ease;
using Orlix::Events;

namespace {
// The tab not chosen is drawn darker, so the chosen one stands out.
constexpr engine::Color kUnselectedTabTint{0.5f, 0.5f, 0.5f, 1.f};
// A refused tap's shake: offsets from the button's place, each reached in kShakeStep seconds.
constexpr float kShakeOffsets[] = {26.f, -22.f, 16.f, -10.f, 5.f, 0.f};
constexpr float kShakeStep = 0.045f;
constexpr const char* kShakeId = "refused";
}  // namespace

void Upgrade::onCreate() { BoundApplication::Bind(app()); }

void Upgrade::Subscribe() {
  CanvasElement::Subscribe();
  Events::SceneLoaded += {this, &Upgrade::OnSceneLoaded};
  Events::GameStarted += {this, &Upgrade::OnGameStarted};
}

void Upgrade::Unsubscribe() {
  CanvasElement::Unsubscribe();
  Events::SceneLoaded -= {this, &Upgrade::OnSceneLoaded};
  Events::GameStarted -= {this, &Upgrade::OnGameStarted};
}

void Upgrade::onStart() { Initialize(); }

void Upgrade::Initialize() {
  // powerState doubles as the mark that this has run, so later calls keep the states and the
  // chosen tab. ChangeState is called directly because SelectTab would also raise
  // UpgradeTabChanged.
  if (powerState) return;
  powerState = std::make_unique<UpgradeStatePower>(powerTab.get());
  speedState = std::make_unique<UpgradeStateSpeed>(speedTab.get());
  ChangeState(*speedState);
}

void Upgrade::OnSceneLoaded() { Show(); }
void Upgrade::OnGameStarted() { Hide(); }

void Upgrade::OnStartShowing() {
  CanvasElement::OnStartShowing();
  StopShaking();
  ShowTabs();
}

void Upgrade::OnStartHiding() {
  CanvasElement::OnStartHiding();
  HideTabs();
}

void Upgrade::ShowTabs() {
  Orlix::Core::Base& holder = widget(tabsHolder, *this, "tabsHolder");
  holder.SetPositionY(-600.f);
  holder.Sequence({holder.MoveY(0.f, 0.5f).setEase(Ease::OutBack)});
}

void Upgrade::HideTabs() {
  Orlix::Core::Base& holder = widget(tabsHolder, *this, "tabsHolder");
  // Ends a slide-in that is still running, which would otherwise pull the holder back towards 0
  // while this one moves it to -600.
  holder.KillSequences();
  holder.Sequence({holder.MoveY(-600.f, 0.5f).setEase(Ease::InBack)});
}

void Upgrade::ChangeState(UpgradeState& state) {
  // Set first, because MarkSelectedTab compares the tabs with currentState.
  currentState = &state;
  // Sibling 1 under the tabs' parent draws the selected tab over the other.
  if (Orlix::Core::Base* tab = state.GetTab()) tab->SetSiblingIndex(1);
  MarkSelectedTab();
  widget(tabNameText, *this, "tabNameText").SetText(state.GetTabName());
  ShowValueAndPrice(state);
}

void Upgrade::MarkSelectedTab() {
  for (const auto& tab : {speedTab, powerTab}) {
    Orlix::Core::Base* t = tab.get();
    if (!t) continue;
    const bool selected = currentState && currentState->GetTab() == t;
    for (engine::Graphic* g : t->object().getComponentsInChildren<engine::Graphic>(true))
      g->setTint(selected ? engine::Color::white() : kUnselectedTabTint);
  }
}

void Upgrade::ShowValueAndPrice(UpgradeState& state) {
  widget(currentAbilityValueText, *this, "currentAbilityValueText").SetText(state.GetCurrentAbilityValueText());
  widget(priceText, *this, "priceText").SetText(state.GetNextPrice());
}

void Upgrade::SelectTab(UpgradeState& state) {
  // A tap on the tab already chosen ends here, so it raises no event.
  if (&state == currentState) return;
  ChangeState(state);
  Events::UpgradeTabChanged.Call();
}

void Upgrade::OnSelectSpeedTab() {
  Initialize();
  SelectTab(*speedState);
}

void Upgrade::OnSelectPowerTab() {
  Initialize();
  SelectTab(*powerState);
}

void Upgrade::OnUpgrade() {
  Initialize();
  if (!currentState->CanUpgrade()) {
    ShakeUpgradeButton();
    Events::UpgradeFailed.Call();
    return;
  }
  currentState->Upgrade();
  // The upgrade changes what the state reports, so the value and the price are read again.
  ShowValueAndPrice(*currentState);
}

// The shake runs in this screen's own sequences, so the button's press and release (which
// end the button's sequences) do not cut it short.
void Upgrade::ShakeUpgradeButton() {
  Orlix::Core::Base* button = upgradeButton.get();
  if (!button) return;
  // Puts the button back at rest after an earlier shake and makes sure buttonRestX_ holds a value
  // for the next line. With a rest of 100 the steps go to 126, 78, 116, 90, 105 and 100, in 6 ×
  // 0.045 = 0.27 s.
  StopShaking();
  const float rest = *buttonRestX_;
  std::vector<Orlix::Core::SequenceStep> steps;
  for (float offset : kShakeOffsets) steps.emplace_back(button->MoveX(rest + offset, kShakeStep).setEase(Ease::OutQuad));
  Sequence(steps).setId(kShakeId);
}

void Upgrade::StopShaking() {
  Orlix::Core::Base* button = upgradeButton.get();
  if (!button) return;
  KillSequence(kShakeId);
  // Measured before the first shake starts; measured during one, the button would creep away with
  // repeated taps.
  if (!buttonRestX_) buttonRestX_ = button->GetPositionX();
  button->SetPositionX(*buttonRestX_);
}

}  // namespace Quarrix::UI
