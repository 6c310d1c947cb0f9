#pragma once
// AudioSource: plays named clips of the AudioLibrary through the Audio service. One main
// voice at a time — play() cuts the running clip and starts it again from the beginning —
// plus any number of one-shots that overlap it.
//
// A source plays only while active and enabled: disabling it (or deactivating its object,
// or destroying it) stops all its voices; with playOnAwake it starts its clip each time it
// is enabled. play() on a source that is not active and enabled, or with a clip name the
// library does not hold, logs an error naming the object and plays nothing; an empty clip
// name plays nothing silently. Needs installAudio() on the application.

#include <string>
#include <string_view>

#include "engine/audio/audio_output.h"
#include "engine/core/component.h"

namespace engine {

class Audio;

class AudioSource : public Component {
 public:
  const std::string& clip() const { return clip_; }
  // Takes effect at the next play(); the running clip goes on.
  void setClip(const std::string& name) { clip_ = name; }
  float volume() const { return volume_; }
  // Clamped to 0..1; a running clip follows at once.
  void setVolume(float volume);
  float pitch() const { return pitch_; }
  // Clamped to 0.01..3; takes effect at the next play().
  void setPitch(float pitch);
  bool loop() const { return loop_; }
  // Takes effect at the next play().
  void setLoop(bool loop) { loop_ = loop; }
  bool mute() const { return mute_; }
  // A muted source plays on in silence.
  void setMute(bool mute);
  bool playOnAwake = false;

  void play();
  void stop();
  // True while the main voice or a one-shot is sounding (paused by the listener included).
  bool isPlaying() const;
  // Plays `clip` once over whatever the source plays, at the source's volume × volumeScale.
  void playOneShot(std::string_view clip, float volumeScale = 1.f);

  // This source's id in the output's voices; 0 until it first plays.
  SourceId id() const { return id_; }

  void onEnable() override;
  void onDisable() override;

 private:
  Audio* audio(const char* action);
  float effectiveVolume() const { return mute_ ? 0.f : volume_; }

  std::string clip_;
  float volume_ = 1.f;
  float pitch_ = 1.f;
  bool loop_ = false;
  bool mute_ = false;
  SourceId id_ = 0;
  VoiceId main_ = 0;
};

}  // namespace engine
