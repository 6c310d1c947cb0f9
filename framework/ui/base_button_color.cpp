/*
 * Tints the button on press and release, stopping the running tint first so that two never
 * compete.
 */
#include "framework/ui/base_button_color.h"

namespace Orlix::UI {

void BaseButtonColor::onCreate() {
  BaseButton::onCreate();
  // Read once, so later colour changes do not alter what release restores.
  normalColor = GetColor();
}

void BaseButtonColor::onPointerDown(const engine::PointerEvent&) {
  KillSequences();
  Sequence({Color(pressedColor, 0.2f)});
}

void BaseButtonColor::onPointerUp(const engine::PointerEvent&) {
  KillSequences();
  Sequence({Color(normalColor, 0.2f)});
}

}  // namespace Orlix::UI
