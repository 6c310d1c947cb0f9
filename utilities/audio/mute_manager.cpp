/*
 * Flips the mute switch, carrying a press to the audio pause, the store and the picture.
 */
#include "utilities/audio/mute_manager.h"

#include "engine/audio/audio.h"
#include "engine/core/application.h"
#include "engine/store/settings_store.h"
#include "utilities/audio/sound_keys.h"
#include "utilities/audio/sound_switch_picture.h"

void MuteManager::onStart() {
  isMuted = sound_keys::muted.read(app().get<engine::SettingsStore>()) == 1;
  showSoundState(app());
}

void MuteManager::mutePressed() {
  isMuted = !isMuted;
  app().get<engine::Audio>().setPaused(isMuted);
  sound_keys::muted.write(app().get<engine::SettingsStore>(), isMuted ? 1 : 0);
  // This follows setPaused because the picture reads the audio's pause, not isMuted.
  showSoundState(app());
}
