/*
 * Copies the screen's resolution into the canvas scaler once, at start.
 */
#include "utilities/effects/ui_scaler.h"

#include "engine/core/application.h"
#include "engine/input/screen.h"
#include "engine/ui/canvas_scaler.h"

void UIScaler::onStart() {
  canS = engine::Ref<engine::CanvasScaler>(getComponent<engine::CanvasScaler>());
  const auto* screen = app().find<engine::Screen>();
  // If either one is missing, resoX, resoY and the scaler's reference resolution all keep the
  // values they had.
  if (!canS || !screen) {
    app().log().error("UIScaler on \"" + object().path() + "\": needs a CanvasScaler on the object and the screen service");
    return;
  }
  const engine::Resolution r = screen->currentResolution();
  resoX = static_cast<float>(r.width);
  resoY = static_cast<float>(r.height);
  canS->referenceResolution = engine::Vec2(resoX, resoY);
}
