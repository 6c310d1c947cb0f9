/*
 * Swaps the image's sprite at once on press and release, with no tween. Creation already applies
 * normalImage, replacing the sprite set before.
 */
#include "framework/ui/base_button_image.h"

#include "engine/ui/image.h"

namespace Orlix::UI {

void BaseButtonImage::onCreate() {
  BaseButton::onCreate();
  Img().setSprite(normalImage);
}

void BaseButtonImage::onPointerDown(const engine::PointerEvent&) {
  KillSequences();
  Img().setSprite(pressedImage);
}

void BaseButtonImage::onPointerUp(const engine::PointerEvent&) {
  KillSequences();
  Img().setSprite(normalImage);
}

}  // namespace Orlix::UI
