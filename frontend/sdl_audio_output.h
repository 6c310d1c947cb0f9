#pragma once
// SdlAudioOutput: the engine's voices played through SDL_mixer. Every voice has a mixer
// channel of its own while it plays (more channels are made when all are taken), so two
// sources, or a source and its one-shots, never cut each other off; the engine's restarts
// and stops fade a voice out over 30 ms (a channel fading is not given to a new voice). Copies
// of one clip started within 100 ms of each other play nearly in step, so together they get
// at most 1.5 times one copy's level (a copy takes what is left, up to its own level). Generated clips are rendered once per pitch and kept as
// chunks; file clips are loaded once from the assets folder (pitch does not change them).
// The global volume multiplies every channel's, and the mix leaves 3 dB of headroom (every
// channel at 0.7 of its level) for voices that coincide; the global pause pauses every channel, and
// voices started while paused start paused.
//
// installFrontendAudio puts the Audio service on an application with this output, or with
// the recording output when no sound device opens (said once in the log).

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_output.h"
#include "engine/core/log.h"
#include "frontend/sdl_handles.h"

namespace frontend {

class SdlAudioOutput : public engine::AudioOutput {
 public:
  // Opens the sound device; nullptr with `why` set when there is none.
  static std::unique_ptr<SdlAudioOutput> open(engine::Log& log, std::filesystem::path assetsDir, std::string& why);
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  void startVoice(const engine::VoiceStart& start) override;
  void stopVoice(engine::VoiceId voice, engine::StopReason reason) override;
  void setVoiceVolume(engine::VoiceId voice, float volume) override;
  void setMasterVolume(float volume) override;
  void setPaused(bool paused) override;

  // The channel a voice plays on, or -1.
  int channelOf(engine::VoiceId voice) const;
  int channelCount() const { return channels_; }
  size_t cachedChunks() const { return chunks_.size(); }
  int sampleRate() const { return rate_; }

 private:
  SdlAudioOutput(engine::Log& log, std::filesystem::path assetsDir, int rate, Uint16 format, int channels);
  struct Chunk {
    ChunkPtr chunk;
    std::vector<Uint8> samples;  // owned here for generated clips (the chunk points into it)
  };
  Mix_Chunk* chunkFor(const engine::AudioClipDesc& clip, float pitch);
  int freeChannel();
  void applyVolume(int channel, float volume) const;

  engine::Log& log_;
  std::filesystem::path assetsDir_;
  int rate_;
  Uint16 format_;
  int deviceChannels_;
  int channels_ = 0;
  struct Voice {
    int channel;
    float volume;
    float scale;  // its share of its level: below 1 for a copy started close after others
    const Mix_Chunk* chunk;
    Uint32 started;  // SDL's ticks
  };
  std::map<engine::VoiceId, Voice> voices_;
  std::vector<bool> channelTaken_;
  std::map<std::string, std::unique_ptr<Chunk>> chunks_;
  std::map<std::string, bool> reported_;
  float master_ = 1.f;
  bool paused_ = false;
};

// Adds the Audio service (and the clip library from <assetsDir>/audio.json, as installAudio
// does) with the mixer's output, or the recording output when no sound device opens.
// Throws std::logic_error when the application already has an Audio service.
engine::Audio& installFrontendAudio(engine::Application& app, const std::filesystem::path& assetsDir);
engine::Audio& installFrontendAudio(engine::Application& app);

}  // namespace frontend
