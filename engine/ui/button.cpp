/*
 * Pointer clicks go through press(), so both routes obey the same checks.
 */
#include "engine/ui/button.h"

namespace engine {

void Button::press() {
  if (isActiveAndEnabled() && isInteractable()) onClick.invoke(this);
}

void Button::onPointerClick(const PointerEvent&) { press(); }

}  // namespace engine
