/*
 * Runs a screen's show and hide steps, either timed through a delayed routine or at once. Each
 * entry point cancels both pending routines first, so at most one finish step is waiting.
 */
#include "framework/ui/canvas_element.h"

#include "engine/core/scene_object.h"

namespace Orlix::UI {

void CanvasElement::StopShowRoutine() {
  if (showRoutine) stopRoutine(showRoutine);
  showRoutine = {};
}

void CanvasElement::StopHideRoutine() {
  if (hideRoutine) stopRoutine(hideRoutine);
  hideRoutine = {};
}

void CanvasElement::Show() {
  StopShowRoutine();
  StopHideRoutine();
  Activate();
  OnStartShowing();
  showRoutine = DelayAction(
      showTime,
      [this] {
        // Cleared before the hook, so IsShowing is already false there and a Hide called from it
        // does not stop the routine it runs in.
        showRoutine = {};
        OnFinishShowing();
      },
      true);
}

void CanvasElement::InstantShow() {
  StopShowRoutine();
  StopHideRoutine();
  Activate();
  OnStartShowing();
  OnFinishShowing();
}

void CanvasElement::Hide() {
  if (!object().activeSelf()) return;
  StopShowRoutine();
  StopHideRoutine();
  OnStartHiding();
  hideRoutine = DelayAction(
      hideTime,
      [this] {
        hideRoutine = {};
        OnFinishHiding();
        Deactivate();
      },
      true);
}

void CanvasElement::InstantHide() {
  if (!object().activeSelf()) return;
  StopShowRoutine();
  StopHideRoutine();
  OnStartHiding();
  OnFinishHiding();
  Deactivate();
}

void CanvasElement::onDestroy() {
  if (subscribedByManager_) {
    // Cleared first, so the unsubscribing happens only once.
    subscribedByManager_ = false;
    Unsubscribe();
  }
}

}  // namespace Orlix::UI
