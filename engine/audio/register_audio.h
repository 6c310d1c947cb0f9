#pragma once
// Scene-file names and fields of the audio components.
//   AudioSource: clip (clip name), volume, pitch, loop, playOnAwake, mute

namespace engine {
class Registry;
void registerAudio(Registry& registry);
}  // namespace engine
