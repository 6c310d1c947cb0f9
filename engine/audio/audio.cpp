/*
 * Keeps a list of running voices in step with an output, telling it of each start, stop, volume
 * change and pause. Both kinds of start go through begin and every removal through stop, so the
 * list and the output agree. onInput ages the voices once a frame and stops those that have run
 * out, while the merged pause state freezes that ageing. The install functions put the library in
 * place first, because the service keeps a reference to it.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/application.h"

namespace engine {

namespace {
// Sixty steps of a float 1/60 may leave a sliver of a 1 s clip, which without this slack would end
// one frame late.
constexpr double kEndTolerance = 1e-6;  // float frame times summed over a clip's length
}

Audio::Audio(std::unique_ptr<AudioOutput> output, AudioLibrary& library) : output_(std::move(output)), library_(library) {
  if (!output_) throw std::invalid_argument("the Audio service needs an output");
}

Audio::~Audio() = default;

void Audio::setVolume(float volume) {
  // std::clamp would pass a NaN through, since both of its comparisons are false for it.
  if (std::isnan(volume)) return;
  volume_ = std::clamp(volume, 0.f, 1.f);
  output_->setMasterVolume(volume_);
}

void Audio::setPaused(bool paused) {
  paused_ = paused;
  applyPause();
}

void Audio::setFocusLost(bool lost) {
  focusLost_ = lost;
  applyPause();
}

void Audio::setAppPaused(bool paused) {
  appPaused_ = paused;
  applyPause();
}

void Audio::applyPause() {
  // Merging the flags keeps one release from undoing another: if focus returns while paused_ is
  // set, this stays true and the output hears nothing.
  const bool paused = paused_ || away();
  if (paused == outputPaused_) return;
  outputPaused_ = paused;
  output_->setPaused(paused);
}

VoiceId Audio::start(SourceId source, const AudioClipDesc& clip, float volume, float pitch, bool loop) {
  return begin(source, clip, volume, 1.f, pitch, loop, false);
}

VoiceId Audio::startOneShot(SourceId source, const AudioClipDesc& clip, float sourceVolume, float scale, float pitch) {
  return begin(source, clip, sourceVolume, scale, pitch, false, true);
}

VoiceId Audio::begin(SourceId source, const AudioClipDesc& clip, float sourceVolume, float scale, float pitch, bool loop, bool oneShot) {
  // Written as a negation so that NaN is refused along with zero and negatives; the division below
  // relies on it.
  if (!(pitch > 0.f)) throw std::invalid_argument("a voice's pitch must be above 0");
  // A 3 s clip at pitch 1.5 gets 2 s to live. Ids are incremented before use, so the first is 1.
  Voice v{++lastVoice_, source, static_cast<double>(clip.duration) / pitch, loop, scale};
  voices_.push_back(v);
  if (auto counted = starts_.find(clip.name); counted != starts_.end())
    ++counted->second;
  else
    starts_.emplace(clip.name, 1);
  output_->startVoice({v.id, source, &clip, sourceVolume * scale, pitch, loop, oneShot});
  return v.id;
}

void Audio::stop(VoiceId voice, StopReason reason) {
  auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
  if (it == voices_.end()) return;
  voices_.erase(it);
  output_->stopVoice(voice, reason);
}

void Audio::stopSource(SourceId source, StopReason reason) {
  // Collected first: the output is told after the list is settled.
  std::vector<VoiceId> ids;
  for (const Voice& v : voices_)
    if (v.source == source) ids.push_back(v.id);
  // stop erases from voices_, so calling it inside the loop above would invalidate the iteration.
  for (VoiceId id : ids) stop(id, reason);
}

bool Audio::isPlaying(VoiceId voice) const {
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
}

bool Audio::isSourcePlaying(SourceId source) const {
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source == source; });
}

void Audio::setSourceVolume(SourceId source, float volume) {
  // A one-shot with scale 0.5 on a source set to 0.8 plays at 0.4, whatever the volume it started
  // with.
  for (const Voice& v : voices_)
    if (v.source == source) output_->setVoiceVolume(v.id, volume * v.scale);
}

void Audio::onInput(Application& app) {
  if (outputPaused_) return;
  const double dt = app.time().unscaledDeltaTime();
  ended_.clear();
  for (Voice& v : voices_) {
    if (v.loop) continue;
    v.remaining -= dt;
    if (v.remaining <= kEndTolerance) ended_.push_back(v.id);
  }
  for (VoiceId id : ended_) stop(id, StopReason::Ended);
}

namespace {
// Services live as long as the application, so the handlers may keep the service's address.
Audio& followApplication(Application& app, Audio& audio) {
  app.onFocus([&audio](bool focused) { audio.setFocusLost(!focused); });
  app.onPause([&audio](bool paused) { audio.setAppPaused(paused); });
  return audio;
}
}  // namespace

Audio& installAudio(Application& app, std::unique_ptr<AudioOutput> output) {
  AudioLibrary* library = app.find<AudioLibrary>();
  if (!library) library = &app.emplace<AudioLibrary>();
  return followApplication(app, app.emplace<Audio>(std::move(output), *library));
}

Audio& installAudio(Application& app, std::unique_ptr<AudioOutput> output, const std::filesystem::path& assetsDir) {
  const std::filesystem::path file = assetsDir / "audio.json";
  AudioLibrary loaded;
  if (std::filesystem::exists(file)) loaded.loadFile(file);
  AudioLibrary* library = app.find<AudioLibrary>();
  if (!library) {
    library = &app.emplace<AudioLibrary>(std::move(loaded));
  } else {
    // Clips join the existing library because references to it may already be held.
    for (const std::string& name : loaded.names()) library->add(loaded.get(name));
  }
  return followApplication(app, app.emplace<Audio>(std::move(output), *library));
}

}  // namespace engine
