#include "utilities/audio/mute_manager.h"

#include "engine/audio/audio.h"
#include "engine/core/application.h"
#include "engine/store/settings_store.h"

void MuteManager::onStart() { isMuted = app().get<engine::SettingsStore>().getInt("muted") == 1; }

void MuteManager::mutePressed() {
  isMuted = !isMuted;
  app().get<engine::Audio>().setPaused(isMuted);
  app().get<engine::SettingsStore>().setInt("muted", isMuted ? 1 : 0);
}
