#pragma once
// The Audio service: the listener's global volume and pause, and the bookkeeping of every
// voice that sources start, so a source knows when its clip has played out.
//
// Timing: at the input stage of each frame (after time has advanced) every voice ages by the
// frame's unscaled time, as a sound device does not follow the time scale; while paused,
// voices do not age. A voice that does not loop ends once duration ÷ pitch has passed, and
// the output hears of it as StopReason::Ended. Voices started during a frame begin ageing in
// the next one.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_library.h"
#include "engine/audio/audio_output.h"
#include "engine/core/system.h"

namespace engine {

class Application;

class Audio : public System {
 public:
  Audio(std::unique_ptr<AudioOutput> output, AudioLibrary& library);
  ~Audio() override;

  AudioLibrary& library() { return library_; }
  AudioOutput& output() { return *output_; }

  // --- the listener
  // Clamped to 0..1; a value that is not a number is ignored.
  void setVolume(float volume);
  float volume() const { return volume_; }
  void setPaused(bool paused);
  bool paused() const { return paused_; }
  // The application is away: out of focus, or paused by the system (minimised, hidden). While
  // either holds, the output is paused and voices hold their place, whatever the listener's own
  // pause. installAudio makes the service follow the application's focus and pause
  // notifications with these.
  void setFocusLost(bool lost);
  void setAppPaused(bool paused);
  bool away() const { return focusLost_ || appPaused_; }

  // --- voices, for audio sources
  SourceId newSource() { return ++lastSource_; }
  // Starts a source's main voice from the clip's beginning; pitch must be above 0.
  VoiceId start(SourceId source, const AudioClipDesc& clip, float volume, float pitch, bool loop);
  // Starts a one-shot at sourceVolume × scale; it follows later changes of the source's volume.
  VoiceId startOneShot(SourceId source, const AudioClipDesc& clip, float sourceVolume, float scale, float pitch);
  // Unknown or finished voices are ignored.
  void stop(VoiceId voice, StopReason reason);
  // Stops every voice of a source (main voice and one-shots).
  void stopSource(SourceId source, StopReason reason);
  bool isPlaying(VoiceId voice) const;
  bool isSourcePlaying(SourceId source) const;
  // The source's volume changed: every voice of it follows, one-shots keeping their scale.
  void setSourceVolume(SourceId source, float volume);
  size_t voiceCount() const { return voices_.size(); }
  // How many voices (main and one-shots) each clip has started since the service was made.
  const std::map<std::string, int, std::less<>>& startsByClip() const { return starts_; }

  void onInput(Application& app) override;

 private:
  VoiceId begin(SourceId source, const AudioClipDesc& clip, float sourceVolume, float scale, float pitch, bool loop, bool oneShot);

  struct Voice {
    VoiceId id;
    SourceId source;
    double remaining;  // seconds until the end; unused for loops
    bool loop;
    float scale;  // a one-shot's volume scale, 1 for a main voice
  };

  std::unique_ptr<AudioOutput> output_;
  AudioLibrary& library_;
  std::vector<Voice> voices_;
  std::vector<VoiceId> ended_;  // the voices a frame ends, kept so frames allocate nothing
  std::map<std::string, int, std::less<>> starts_;
  VoiceId lastVoice_ = 0;
  SourceId lastSource_ = 0;
  void applyPause();

  float volume_ = 1.f;
  bool paused_ = false;
  bool focusLost_ = false, appPaused_ = false;
  bool outputPaused_ = false;
};

// Adds the clip library (unless one is there) and the Audio service, following the
// application's focus and pause notifications (setFocusLost, setAppPaused); returns the service.
Audio& installAudio(Application& app, std::unique_ptr<AudioOutput> output);
// The same, then loads <assetsDir>/audio.json into the library when that file exists (a
// damaged one throws SceneFileError before anything is installed).
Audio& installAudio(Application& app, std::unique_ptr<AudioOutput> output, const std::filesystem::path& assetsDir);

}  // namespace engine
