/*
 * Runs the base toggle's click first, so the colour is picked from the state the click leaves.
 */
#include "utilities/audio/toggle_button.h"

#include "engine/ui/image.h"

void ToggleButton::onPointerClick(const engine::PointerEvent& e) {
  engine::Toggle::onPointerClick(e);
  engine::Graphic* image = targetGraphic.get();
  if (!image) image = getComponent<engine::Image>();
  if (image) image->setColor(isOn() ? colors.pressedColor : colors.normalColor);
}
