/*
 * Binds AudioSource to the registry in one chained call. Most entries pair a getter with a setter,
 * playOnAwake is bound straight to its member, and Play and Stop are exposed as methods under
 * those names.
 */
#include "engine/audio/register_audio.h"

#include "engine/assets/registry.h"
#include "engine/audio/audio_source.h"

namespace engine {

void registerAudio(Registry& registry) {
  registry.add<AudioSource>("AudioSource")
      .property("clip", &AudioSource::clip, &AudioSource::setClip)
      .property("volume", &AudioSource::volume, &AudioSource::setVolume)
      .property("pitch", &AudioSource::pitch, &AudioSource::setPitch)
      .property("loop", &AudioSource::loop, &AudioSource::setLoop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .property("mute", &AudioSource::mute, &AudioSource::setMute)
      .method("Play", &AudioSource::play)
      .method("Stop", &AudioSource::stop);
}

}  // namespace engine
