#include "utilities/audio/register_utilities_audio.h"

#include "engine/assets/registry.h"
#include "utilities/audio/audio_manager.h"
#include "utilities/audio/mute_manager.h"

void registerUtilitiesAudio(engine::Registry& registry) {
  registry.add<AudioManager>("AudioManager")
      .field("sounds", &AudioManager::sounds)
      .method("Playsound", &AudioManager::Playsound)
      .method("Stopsound", &AudioManager::Stopsound);
  registry.add<MuteManager>("MuteManager").field("isMuted", &MuteManager::isMuted).method("mutePressed", &MuteManager::mutePressed);
}
