#pragma once
// Scene-file names and fields of the sound table and the sound switches.
//   AudioManager: sounds [{name, clip, volume, pitch, loop}]; methods Playsound, Stopsound
//   MuteManager: isMuted; method mutePressed
//   SoundManager: method SwitchSound (its slider is the one on its object)
//   ToggleButton: the Toggle's fields

namespace engine {
class Registry;
}

void registerUtilitiesAudio(engine::Registry& registry);
