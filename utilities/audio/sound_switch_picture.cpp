/*
 * Derives the picture from the audio service alone: volume 0.25 unpaused shows on, while volume 1
 * paused shows off.
 */
#include "utilities/audio/sound_switch_picture.h"

#include "engine/audio/audio.h"
#include "engine/core/application.h"
#include "engine/core/scene_object.h"
#include "engine/guikit/sound_button.h"

void showSoundState(engine::Application& app) {
  engine::SceneObject* button = app.find("SoundButton/Button");
  auto* picture = button ? button->getComponent<engine::SoundButton>() : nullptr;
  if (!picture) return;
  const auto& audio = app.get<engine::Audio>();
  picture->setOn(!audio.paused() && audio.volume() > 0.f);
}
