#pragma once
// An AudioOutput that plays nothing and keeps a journal of every request with the frame and
// game time it came in, for tests and headless runs. It also tracks which voices would be
// sounding, so tests can ask what is heard now.

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_output.h"
#include "engine/core/time.h"

namespace engine {

class RecordingAudioOutput : public AudioOutput {
 public:
  enum class Kind { Start, Stop, VoiceVolume, MasterVolume, Pause, Resume };
  struct Entry {
    Kind kind = Kind::Start;
    uint64_t frame = 0;
    double time = 0;  // the application's scaled time of that frame
    VoiceId voice = 0;
    SourceId source = 0;
    std::string clip;
    float volume = 0.f;  // Start and VoiceVolume: the voice's; MasterVolume: the global one
    float pitch = 1.f;
    bool loop = false;
    bool oneShot = false;
    StopReason reason = StopReason::Stopped;
  };
  struct Voice {
    VoiceId voice;
    SourceId source;
    std::string clip;
    float volume;
  };

  // `time` is the application's clock (it outlives the Audio service that owns this output).
  // With `journalKept`, the journal keeps at least the latest that many entries (at most twice
  // as many), so a run of hours does not hold every sound it ever asked for; 0 keeps all.
  explicit RecordingAudioOutput(const Time& time, size_t journalKept = 0) : time_(time), kept_(journalKept) {
    entries_.reserve(2 * kept_);
    spareNames_.reserve(2 * kept_);
  }

  void startVoice(const VoiceStart& start) override;
  void stopVoice(VoiceId voice, StopReason reason) override;
  void setVoiceVolume(VoiceId voice, float volume) override;
  void setMasterVolume(float volume) override;
  void setPaused(bool paused) override;

  // A bound for applications that play for hours: journals of that many entries stay small.
  static constexpr size_t kPlayJournal = 1024;
  const std::vector<Entry>& entries() const { return entries_; }
  // Entries let go from the front of the journal so far.
  size_t droppedEntries() const { return dropped_; }
  void clear() { entries_.clear(); }
  // Entries of one kind, optionally only those of one clip.
  std::vector<Entry> starts(std::string_view clip = {}) const { return select(Kind::Start, clip); }
  std::vector<Entry> stops(std::string_view clip = {}) const { return select(Kind::Stop, clip); }

  // Voices started and not stopped, paused or not.
  const std::vector<Voice>& activeVoices() const { return active_; }
  // Voices a listener would hear now: active and not paused.
  std::vector<Voice> audibleVoices() const { return paused_ ? std::vector<Voice>{} : active_; }
  bool paused() const { return paused_; }
  float masterVolume() const { return master_; }

 private:
  Entry entry(Kind kind) const;
  void record(Entry e);
  // Clip names are written into the strings of entries dropped before, so a bounded journal
  // allocates nothing once it is full, whatever the length of the names.
  std::string name(const std::string& clip);
  void spare(std::string&& clip);
  std::vector<Entry> select(Kind kind, std::string_view clip) const;

  const Time& time_;
  size_t kept_;
  std::vector<Entry> entries_;
  std::vector<std::string> spareNames_;
  size_t dropped_ = 0;
  std::vector<Voice> active_;
  bool paused_ = false;
  float master_ = 1.f;
};

}  // namespace engine
