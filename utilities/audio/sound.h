#pragma once
// One entry of the named sound table: the name callers play it by, the clip and how it plays,
// and the audio source the table gives it when it is set up.

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/ref.h"

namespace engine {
template <class T>
class Schema;
}

struct sound {
  std::string name;  // compared exactly, letter case included
  std::string clip;  // a clip of the application's audio library
  float volume = 1.f;
  float pitch = 1.f;
  bool loop = false;
  // Made by AudioManager when it is created; not part of the scene data.
  engine::Ref<engine::AudioSource> source;

  static void describe(engine::Schema<sound>& s);
};
