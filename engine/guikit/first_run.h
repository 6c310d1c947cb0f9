#pragma once
// FirstRun: on a fresh install, switches sound and music on in the settings store. When it
// is created it writes 1 to "sound_on" and to "music_on", each only if the key is absent; a
// value already stored (0 included) is never overwritten. Needs the SettingsStore service.

#include "engine/core/component.h"

namespace engine {

class FirstRun : public Component {
 public:
  static constexpr const char* kSoundKey = "sound_on";
  static constexpr const char* kMusicKey = "music_on";

  void onCreate() override;
};

}  // namespace engine
