/*
 * Keeps an on/off state, mirrors it in the graphic's alpha and, when setIsOn() really changes it,
 * calls the listeners afterwards.
 */
#include "engine/ui/toggle.h"

namespace engine {

void Toggle::setIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  showGraphic();
  onValueChanged.invoke(*this, on);
}

void Toggle::setIsOnWithoutNotify(bool on) {
  isOn_ = on;
  showGraphic();
}

void Toggle::showGraphic() {
  if (Graphic* g = graphic.get()) {
    Color t = g->tint();
    // Alpha alone changes, so the graphic keeps its own colour.
    t.a = isOn_ ? 1.f : 0.f;
    g->setTint(t);
  }
}

void Toggle::onPointerClick(const PointerEvent&) {
  if (isActiveAndEnabled() && isInteractable()) setIsOn(!isOn_);
}

void Toggle::onEnable() {
  Selectable::onEnable();
  showGraphic();
}

}  // namespace engine
