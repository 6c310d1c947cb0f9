/*
 * Plays clips for one component by asking the Audio service, which is looked up anew on each call.
 * The first request to play draws a source id, and later calls use it to reach the running voices;
 * while it is 0 there is nothing to stop or update. Volume and mute are passed on to running
 * voices, whereas pitch and loop are read when a voice starts.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/audio/audio.h"
#include "engine/core/application.h"

namespace engine {

Audio* AudioSource::audio(const char* action) {
  Audio* a = app().find<Audio>();
  if (!a) throw std::logic_error(std::string("AudioSource on '") + object().path() + "' cannot " + action + ": the application has no Audio service (installAudio)");
  // Drawn once and kept, even if the caller then refuses to play.
  if (id_ == 0) id_ = a->newSource();
  return a;
}

void AudioSource::setVolume(float volume) {
  // std::clamp would let NaN through, since its comparisons are all false.
  if (std::isnan(volume)) return;
  volume_ = std::clamp(volume, 0.f, 1.f);
  // While muted the new volume is stored, but the voices are still sent 0.
  if (id_ != 0)
    if (Audio* a = app().find<Audio>()) a->setSourceVolume(id_, effectiveVolume());
}

void AudioSource::setPitch(float pitch) {
  if (std::isnan(pitch)) return;
  pitch_ = std::clamp(pitch, 0.01f, 3.f);
}

void AudioSource::setMute(bool mute) {
  if (mute == mute_) return;
  mute_ = mute;
  if (id_ != 0)
    if (Audio* a = app().find<Audio>()) a->setSourceVolume(id_, effectiveVolume());
}

void AudioSource::play() {
  if (clip_.empty()) return;
  Audio* a = audio("play");
  if (!isActiveAndEnabled()) {
    app().log().error("AudioSource on '" + object().path() + "': cannot play \"" + clip_ + "\" while disabled or inactive");
    return;
  }
  const AudioClipDesc* c = a->library().find(clip_);
  if (!c) {
    app().log().error("AudioSource on '" + object().path() + "': no audio clip named \"" + clip_ + "\"");
    return;
  }
  // Reached only once the new clip is found, so an unknown name leaves the running one alone.
  // main_ may name a voice that has already ended, which the service ignores.
  if (main_ != 0) a->stop(main_, StopReason::Restarted);
  main_ = a->start(id_, *c, effectiveVolume(), pitch_, loop_);
}

void AudioSource::stop() {
  if (id_ == 0) return;
  if (Audio* a = app().find<Audio>()) a->stopSource(id_, StopReason::Stopped);
  main_ = 0;
}

bool AudioSource::isPlaying() const {
  if (id_ == 0) return false;
  const Audio* a = app().find<Audio>();
  return a && a->isSourcePlaying(id_);
}

void AudioSource::playOneShot(std::string_view clip, float volumeScale) {
  if (clip.empty()) return;
  Audio* a = audio("play a one-shot");
  if (!isActiveAndEnabled()) {
    app().log().error("AudioSource on '" + object().path() + "': cannot play \"" + std::string(clip) + "\" while disabled or inactive");
    return;
  }
  const AudioClipDesc* c = a->library().find(clip);
  if (!c) {
    app().log().error("AudioSource on '" + object().path() + "': no audio clip named \"" + std::string(clip) + "\"");
    return;
  }
  // NaN counts as 1 and a negative scale as 0; there is no upper limit.
  const float scale = std::isnan(volumeScale) ? 1.f : std::max(volumeScale, 0.f);
  a->startOneShot(id_, *c, effectiveVolume(), scale, pitch_);
}

void AudioSource::onEnable() {
  if (playOnAwake) play();
}

void AudioSource::onDisable() {
  if (id_ == 0) return;
  if (Audio* a = app().find<Audio>()) a->stopSource(id_, isDestroying() ? StopReason::SourceGone : StopReason::Stopped);
  main_ = 0;
}

}  // namespace engine
