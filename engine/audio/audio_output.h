#pragma once
// Where sound goes: the front end implements this with its mixer; tests and headless runs
// use RecordingAudioOutput. The Audio service is the only caller, always on the main thread.
//
// A voice is one playing clip. Its id is unique for the life of the Audio service; each
// audio source has at most one main voice plus any one-shots. The clip description passed
// to startVoice is only valid during the call: an output copies what it keeps.

#include <cstdint>

#include "engine/audio/audio_clip.h"

namespace engine {

using VoiceId = uint64_t;
using SourceId = uint64_t;

struct VoiceStart {
  VoiceId voice = 0;
  SourceId source = 0;
  const AudioClipDesc* clip = nullptr;  // never null
  float volume = 1.f;  // the source's volume (0 while muted) × one-shot scale; before the global volume
  float pitch = 1.f;   // playback-rate factor; the clip lasts duration ÷ pitch
  bool loop = false;
  bool oneShot = false;
};

// Why a voice stops. Ended: a clip that does not loop has played to its end; the device has
// most likely finished it already, so an output may treat this as bookkeeping only.
enum class StopReason { Stopped, Restarted, Ended, SourceGone };

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Starts from the clip's beginning. A voice started while paused starts paused.
  virtual void startVoice(const VoiceStart& start) = 0;
  virtual void stopVoice(VoiceId voice, StopReason reason) = 0;
  // The source's volume changed (or it was muted or unmuted) while the voice plays.
  virtual void setVoiceVolume(VoiceId voice, float volume) = 0;
  // The listener's global volume, 0..1, multiplying every voice.
  virtual void setMasterVolume(float volume) = 0;
  // The listener's global pause: voices hold their place and resume from it.
  virtual void setPaused(bool paused) = 0;
};

}  // namespace engine
