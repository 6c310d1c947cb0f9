/*
 * Writes each request into a journal and mirrors the sounding voices in active_. A stop or volume
 * request names just the voice, so its source and clip are looked up in that list. Strings
 * circulate: names from dropped entries go to spareNames_ and are filled again for new ones.
 */
#include "engine/audio/recording_audio_output.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace engine {

RecordingAudioOutput::Entry RecordingAudioOutput::entry(Kind kind) const {
  Entry e;
  e.kind = kind;
  e.frame = time_.frameCount();
  e.time = time_.timePrecise();
  return e;
}

std::string RecordingAudioOutput::name(const std::string& clip) {
  if (spareNames_.empty()) return clip;
  std::string out = std::move(spareNames_.back());
  spareNames_.pop_back();
  // Assigning reuses the capacity the spare string already has.
  out.assign(clip);
  return out;
}

void RecordingAudioOutput::spare(std::string&& clip) {
  if (spareNames_.size() < 2 * kept_) spareNames_.push_back(std::move(clip));
}

void RecordingAudioOutput::record(Entry e) {
  // Dropping half at once keeps the shifting of entries rare. With kept_ at 2, the fifth entry
  // finds four, drops the two oldest and leaves three.
  if (kept_ > 0 && entries_.size() == 2 * kept_) {
    for (size_t i = 0; i < kept_; ++i) spare(std::move(entries_[i].clip));
    entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(kept_));
    dropped_ += kept_;
  }
  entries_.push_back(std::move(e));
}

void RecordingAudioOutput::startVoice(const VoiceStart& s) {
  Entry e = entry(Kind::Start);
  e.voice = s.voice;
  e.source = s.source;
  e.clip = name(s.clip->name);
  e.volume = s.volume;
  e.pitch = s.pitch;
  e.loop = s.loop;
  e.oneShot = s.oneShot;
  record(std::move(e));
  // The journal and the active list each own a copy of the name, as either may let go of it first.
  active_.push_back({s.voice, s.source, name(s.clip->name), s.volume});
}

void RecordingAudioOutput::stopVoice(VoiceId voice, StopReason reason) {
  Entry e = entry(Kind::Stop);
  e.voice = voice;
  e.reason = reason;
  auto it = std::find_if(active_.begin(), active_.end(), [&](const Voice& v) { return v.voice == voice; });
  if (it != active_.end()) {
    e.source = it->source;
    // The name moves into the journal before the voice is erased. An unknown voice is still
    // recorded, with source 0 and no clip name.
    e.clip = std::move(it->clip);
    active_.erase(it);
  }
  record(std::move(e));
}

void RecordingAudioOutput::setVoiceVolume(VoiceId voice, float volume) {
  Entry e = entry(Kind::VoiceVolume);
  e.voice = voice;
  e.volume = volume;
  for (Voice& v : active_)
    if (v.voice == voice) {
      v.volume = volume;
      e.source = v.source;
      e.clip = name(v.clip);
    }
  record(std::move(e));
}

void RecordingAudioOutput::setMasterVolume(float volume) {
  Entry e = entry(Kind::MasterVolume);
  e.volume = volume;
  master_ = volume;
  record(std::move(e));
}

void RecordingAudioOutput::setPaused(bool paused) {
  record(entry(paused ? Kind::Pause : Kind::Resume));
  paused_ = paused;
}

std::vector<RecordingAudioOutput::Entry> RecordingAudioOutput::select(Kind kind, std::string_view clip) const {
  std::vector<Entry> out;
  for (const Entry& e : entries_)
    if (e.kind == kind && (clip.empty() || e.clip == clip)) out.push_back(e);
  return out;
}

}  // namespace engine
