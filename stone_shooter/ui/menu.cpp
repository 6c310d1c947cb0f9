/*
 * Runs the start screen from two events: a loaded scene shows it and a started game hides it. The
 * show hook places the panels at their outer positions and tweens them in; the hide hook kills
 * those tweens first and then moves the panels out, so that opposite moves do not compete for one
 * position.
 */
#include "stone_shooter/ui/menu.h"

#include "engine/tween/loop_type.h"
#include "framework/events/events.h"
#include "stone_shooter/game/bound_application.h"
#include "stone_shooter/game/data.h"
#include "stone_shooter/game/number_formatter_manager.h"
#include "stone_shooter/ui/widget_ref.h"

namespace Quarrix::UI {

using engine::tween::Ease;
using Orlix::Events;

void Menu::onCreate() { BoundApplication::Bind(app()); }

void Menu::Subscribe() {
  CanvasElement::Subscribe();
  Events::SceneLoaded += {this, &Menu::OnSceneLoaded};
  Events::GameStarted += {this, &Menu::OnGameStarted};
}

void Menu::Unsubscribe() {
  CanvasElement::Unsubscribe();
  Events::SceneLoaded -= {this, &Menu::OnSceneLoaded};
  Events::GameStarted -= {this, &Menu::OnGameStarted};
}

void Menu::OnSceneLoaded() { Show(); }
void Menu::OnGameStarted() { Hide(); }

void Menu::OnStartShowing() {
  CanvasElement::OnStartShowing();
  ShowInfo();
  ShowFingerBase();
  AnimateFinger();
  UpdateBestScoreText();
}

void Menu::OnStartHiding() {
  CanvasElement::OnStartHiding();
  HideInfo();
  HideFingerBase();
  StopFingerAnimation();
}

void Menu::ShowInfo() {
  Orlix::Core::Base& panel = widget(infoPanel, *this, "infoPanel");
  // The outer height is the one HideInfo moves back to; change the 420 in both places together.
  panel.SetPosition({0.f, 420.f, 0.f});
  panel.Sequence({panel.MoveY(-380.f, 0.7f).setEase(Ease::OutBack)});
}

void Menu::HideInfo() {
  Orlix::Core::Base& panel = widget(infoPanel, *this, "infoPanel");
  panel.KillSequences();
  panel.Sequence({panel.MoveY(420.f, 0.4f).setEase(Ease::InBack)});
}

void Menu::ShowFingerBase() {
  Orlix::Core::Base& panel = widget(fingerBase, *this, "fingerBase");
  panel.SetPositionX(-900.f);
  panel.Sequence({panel.MoveX(0.f, 0.4f).setEase(Ease::OutBack)});
}

void Menu::HideFingerBase() {
  Orlix::Core::Base& panel = widget(fingerBase, *this, "fingerBase");
  panel.KillSequences();
  // Tracked by the menu, so it goes with the menu's own sequences.
  Sequence({panel.MoveX(-900.f, 0.3f).setEase(Ease::InBack)});
}

void Menu::AnimateFinger() {
  Orlix::Core::Base& f = widget(finger, *this, "finger");
  // One crossing covers 376 units in 1.2 s and Yoyo runs it backwards next, so the finger is back
  // at -188 after 2.4 s.
  f.SetPositionX(-188.f);
  f.Sequence({f.MoveX(188.f, 1.2f).setEase(Ease::InOutCubic)}).setLoops(engine::tween::kLoopForever, engine::tween::LoopType::Yoyo);
}

// The sweep loops forever, so it ends only when killed; the finger stays where it stopped until
// AnimateFinger resets its x.
void Menu::StopFingerAnimation() { widget(finger, *this, "finger").KillSequences(); }

void Menu::UpdateBestScoreText() {
  widget(bestScoreText, *this, "bestScoreText").SetText(NumberFormatterManager::ToKMB(static_cast<float>(Data::GetBestScore())));
}

}  // namespace Quarrix::UI
