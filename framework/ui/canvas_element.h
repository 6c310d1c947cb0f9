#pragma once
// CanvasElement: the base of every screen. A screen is shown while its object is active and
// hidden while it is inactive; showing and hiding are timed on unscaled time (the time scale
// does not stretch them), with four hooks the concrete screens fill with their animations.
// The base animates nothing and blocks no input.
//
// States: Hidden (inactive), Showing (active, show routine pending), Shown, Hiding (active,
// hide routine pending). Show() from any state starts showing again (a pending finish hook of
// either kind never runs); Hide() and InstantHide() act only on a screen whose object is
// itself active. Deactivating the screen stops its pending routine and kills the tracked
// sequences of it and of its child widgets, so hide animations end by hideTime at the latest.
//
// Hook overrides call the base hook first. Subscribe/Unsubscribe are called by the screen
// manager (CanvasManager); a screen destroyed on its own before its manager unsubscribes
// itself, so no handler outlives it. A derived onDestroy calls CanvasElement::onDestroy.

#include "framework/core/base.h"

namespace Orlix::UI {

class CanvasManager;

class CanvasElement : public Core::Base {
 public:
  // Seconds from the start of showing to OnFinishShowing, and from the start of hiding to
  // OnFinishHiding and the deactivation (editor range 0 to 10).
  float showTime = 0.f;
  float hideTime = 0.f;

  virtual void Subscribe() {}
  virtual void Unsubscribe() {}
  virtual void OnStartShowing() {}
  virtual void OnFinishShowing() {}
  virtual void OnStartHiding() {}
  virtual void OnFinishHiding() {}

  void Show();
  void InstantShow();
  void Hide();
  void InstantHide();

  void onDestroy() override;

  // Whether a finish step is pending.
  bool IsShowing() const { return static_cast<bool>(showRoutine); }
  bool IsHiding() const { return static_cast<bool>(hideRoutine); }

 private:
  friend class CanvasManager;

  void StopShowRoutine();
  void StopHideRoutine();

  engine::RoutineHandle showRoutine;
  engine::RoutineHandle hideRoutine;
  bool subscribedByManager_ = false;
};

}  // namespace Orlix::UI
