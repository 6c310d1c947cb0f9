/*
 * Keeps the sprite in step with the state: a change made before creation is stored and shown once
 * onCreate runs.
 */
#include "engine/guikit/sound_button.h"

#include "engine/core/application.h"
#include "engine/ui/image.h"

namespace engine {

void SoundButton::setOn(bool on) {
  on_ = on;
  if (isCreated()) show();
}

void SoundButton::show() {
  Image* image = getComponent<Image>();
  if (!image) {
    app().log().error("SoundButton on '" + object().path() + "' has no Image to show its picture on");
    return;
  }
  image->setSprite(on_ ? onSprite : offSprite);
}

}  // namespace engine
