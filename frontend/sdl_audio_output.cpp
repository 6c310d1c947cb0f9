#include "frontend/sdl_audio_output.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/audio/recording_audio_output.h"
#include "engine/audio/synth.h"
#include "engine/core/application.h"
#include "frontend/scene_renderer.h"

namespace frontend {

using engine::StopReason;
using engine::VoiceId;

namespace {
constexpr int kFirstChannels = 16;
constexpr int kRate = 44100;
// A voice stopped while it sounds fades out over this long instead of stopping on a click.
constexpr int kStopFadeMs = 30;
// Copies of one clip started close together (five enemies falling to one blast, or in a few
// frames) play nearly the same samples in step, so their peaks add up. Together the copies
// started within this long of each other, while they play, get at most 1.5 times one copy's
// level: a copy takes what is left of that, up to its full level.
constexpr Uint32 kBurstMs = 100;
constexpr float kBurstLevel = 1.5f;
// Every voice plays this much under its level, so the moments when a jingle, blasts and the
// music coincide (a level won) stay under full scale.
constexpr float kMixHeadroom = 0.7f;
}  // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::open(engine::Log& log, std::filesystem::path assetsDir, std::string& why) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
    return nullptr;
  }
  if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) != 0) {
    why = Mix_GetError();
    // No object exists yet whose destructor would undo the init, so it is undone here.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  int rate = 0, channels = 0;
  Uint16 format = 0;
  // The device may have opened with other settings than those asked for, and generated clips must
  // be converted to what it really uses.
  Mix_QuerySpec(&rate, &format, &channels);
  return std::unique_ptr<SdlAudioOutput>(new SdlAudioOutput(log, std::move(assetsDir), rate, format, channels));
}

SdlAudioOutput::SdlAudioOutput(engine::Log& log, std::filesystem::path assetsDir, int rate, Uint16 format, int channels)
    : log_(log), assetsDir_(std::move(assetsDir)), rate_(rate), format_(format), deviceChannels_(channels) {
  channels_ = Mix_AllocateChannels(kFirstChannels);
  channelTaken_.assign(static_cast<size_t>(channels_), false);
}

SdlAudioOutput::~SdlAudioOutput() {
  Mix_HaltChannel(-1);
  chunks_.clear();  // after halting: a chunk must not be freed while a channel plays it
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The returned chunk stays owned by chunks_; null means there is nothing to play.
Mix_Chunk* SdlAudioOutput::chunkFor(const engine::AudioClipDesc& clip, float pitch) {
  const bool file = clip.kind == engine::ClipKind::File;
  // Generated clips are rendered for each pitch (rounded to a hundredth): played at the
  // device's rate, a clip rendered at rate ÷ pitch sounds pitch times higher and shorter.
  const int cents = file ? 100 : std::max(1, static_cast<int>(std::lround(pitch * 100.f)));
  // Pitches that round to the same hundredth share one entry, and a file clip has a single entry
  // at 100.
  const std::string key = clip.name + '@' + std::to_string(cents);
  if (auto it = chunks_.find(key); it != chunks_.end()) return it->second->chunk.get();

  auto entry = std::make_unique<Chunk>();
  if (file) {
    const std::filesystem::path path = assetsDir_ / clip.file;
    entry->chunk.reset(Mix_LoadWAV(path.string().c_str()));
    if (!entry->chunk) {
      // A failed load is not cached, so each start tries again, but only the first failure is
      // logged.
      if (!reported_[key]) log_.error("cannot load sound clip '" + clip.name + "' from " + path.string() + ": " + Mix_GetError());
      reported_[key] = true;
      return nullptr;
    }
  } else {
    // At 44100 Hz, pitch 1.5 gives cents 150 and a render rate of 29400; one second of clip then
    // plays in about 0.67 s.
    const int renderRate = std::clamp(static_cast<int>(std::lround(rate_ * 100.0 / cents)), 1, 384000);
    const std::vector<int16_t> mono = engine::renderClip(clip, renderRate);
    SDL_AudioCVT cvt;
    // Both rates are rate_ although the samples were rendered at renderRate: naming the real one
    // would resample the clip and cancel the pitch change.
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, rate_, format_, static_cast<Uint8>(deviceChannels_), rate_) < 0) {
      log_.error(std::string("cannot convert sound clip '") + clip.name + "' for the device: " + SDL_GetError());
      return nullptr;
    }
    const size_t bytes = mono.size() * sizeof(int16_t);
    // SDL converts in place, so the buffer needs room for the largest intermediate size, len *
    // len_mult.
    entry->samples.resize(bytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    if (bytes) std::memcpy(entry->samples.data(), mono.data(), bytes);
    cvt.buf = entry->samples.data();
    cvt.len = static_cast<int>(bytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
      log_.error(std::string("cannot convert sound clip '") + clip.name + "' for the device: " + SDL_GetError());
      return nullptr;
    }
    entry->samples.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
    if (entry->samples.empty()) return nullptr;
    // The chunk points into samples without copying, so the vector has its final size by now and
    // must not be resized later.
    entry->chunk.reset(Mix_QuickLoad_RAW(entry->samples.data(), static_cast<Uint32>(entry->samples.size())));
    if (!entry->chunk) return nullptr;
  }
  return chunks_.emplace(key, std::move(entry)).first->second->chunk.get();
}

int SdlAudioOutput::freeChannel() {
  // A channel let go of may still be fading its last voice out; that one is left to finish.
  for (int c = 0; c < channels_; ++c)
    if (!channelTaken_[static_cast<size_t>(c)] && !Mix_Playing(c)) return c;
  const int before = channels_;
  channels_ = Mix_AllocateChannels(channels_ * 2);
  channelTaken_.resize(static_cast<size_t>(channels_), false);
  return channels_ > before ? before : -1;
}

void SdlAudioOutput::applyVolume(int channel, float volume) const {
  const float v = std::clamp(volume * master_, 0.f, 1.f) * kMixHeadroom;
  Mix_Volume(channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

void SdlAudioOutput::startVoice(const engine::VoiceStart& start) {
  stopVoice(start.voice, StopReason::Restarted);  // a voice id is never reused; this is a guard
  Mix_Chunk* chunk = chunkFor(*start.clip, start.pitch);
  if (!chunk) return;
  const Uint32 now = SDL_GetTicks();
  float burst = 0.f;
  for (const auto& [id, v] : voices_)
    if (v.chunk == chunk && now - v.started < kBurstMs && Mix_Playing(v.channel)) burst += v.scale;
  const float scale = std::clamp(kBurstLevel - burst, 0.f, 1.f);
  const int channel = freeChannel();
  if (channel < 0) {
    log_.error("no free sound channel for clip '" + start.clip->name + "'");
    return;
  }
  applyVolume(channel, start.volume * scale);
  if (Mix_PlayChannel(channel, chunk, start.loop ? -1 : 0) < 0) {
    log_.error("cannot play sound clip '" + start.clip->name + "': " + Mix_GetError());
    return;
  }
  if (paused_) Mix_Pause(channel);
  channelTaken_[static_cast<size_t>(channel)] = true;
  voices_[start.voice] = {channel, start.volume, scale, chunk, now};
}

void SdlAudioOutput::stopVoice(VoiceId voice, StopReason reason) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  // A voice stopped early (a restart, a stop, its source gone) fades out rather than stop on a
  // click; so does an ended one, whose last milliseconds may still be in the device's buffer
  // (its clip has faded by then). While paused nothing is heard, so the channel just halts.
  (void)reason;
  const int channel = it->second.channel;
  if (paused_)
    Mix_HaltChannel(channel);
  else
    Mix_FadeOutChannel(channel, kStopFadeMs);
  channelTaken_[static_cast<size_t>(it->second.channel)] = false;
  voices_.erase(it);
}

void SdlAudioOutput::setVoiceVolume(VoiceId voice, float volume) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  it->second.volume = volume;
  applyVolume(it->second.channel, volume * it->second.scale);
}

void SdlAudioOutput::setMasterVolume(float volume) {
  master_ = std::clamp(std::isfinite(volume) ? volume : 1.f, 0.f, 1.f);
  for (const auto& [id, v] : voices_) applyVolume(v.channel, v.volume * v.scale);
}

void SdlAudioOutput::setPaused(bool paused) {
  paused_ = paused;
  if (paused)
    Mix_Pause(-1);
  else
    Mix_Resume(-1);
}

int SdlAudioOutput::channelOf(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? -1 : it->second.channel;
}

engine::Audio& installFrontendAudio(engine::Application& app, const std::filesystem::path& assetsDir) {
  // Checked first, so a repeated call throws before it opens the device.
  if (app.find<engine::Audio>()) throw std::logic_error("the application already has an Audio service");
  std::string why;
  std::unique_ptr<engine::AudioOutput> output = SdlAudioOutput::open(app.log(), assetsDir, why);
  if (!output) {
    app.log().info("no sound device (" + why + "): sounds are recorded, not played");
    output = std::make_unique<engine::RecordingAudioOutput>(app.time(), engine::RecordingAudioOutput::kPlayJournal);
  }
  return engine::installAudio(app, std::move(output), assetsDir);
}

engine::Audio& installFrontendAudio(engine::Application& app) { return installFrontendAudio(app, defaultAssetsDir()); }

}  // namespace frontend
