#pragma once
// The campaign's sounds for tests: a recording output with a short clip under each name, and a
// sound table whose entries play those clips under the same names.

#include <memory>
#include <span>

#include "engine/audio/audio.h"
#include "engine/audio/recording_audio_output.h"
#include "engine/core/application.h"
#include "utilities/audio/audio_manager.h"

namespace campaign_test {

inline engine::RecordingAudioOutput& installNamedSounds(engine::Application& app, std::span<const char* const> names) {
  auto output = std::make_unique<engine::RecordingAudioOutput>(app.time());
  engine::RecordingAudioOutput& recorded = *output;
  auto& audio = engine::installAudio(app, std::move(output));
  for (const char* name : names) {
    engine::AudioClipDesc c;
    c.name = name;
    c.duration = 0.5f;
    audio.library().add(c);
  }
  return recorded;
}

inline void fillSoundTable(AudioManager& table, std::span<const char* const> names) {
  for (const char* name : names) {
    sound s;
    s.name = name;
    s.clip = name;
    table.sounds.push_back(s);
  }
}

}  // namespace campaign_test
