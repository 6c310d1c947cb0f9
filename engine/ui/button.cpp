#include "engine/ui/button.h"

namespace engine {

void Button::press() {
  if (isActiveAndEnabled() && isInteractable()) onClick.invoke();
}

void Button::onPointerClick(const PointerEvent&) { press(); }

}  // namespace engine
