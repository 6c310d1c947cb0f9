#pragma once
// The named sound clips of the application, usually read from assets/audio.json.
//
// File format (every clip needs "type"; unknown fields are refused):
//   { "clips": {
//       "shot":  { "type": "file",  "file": "audio/shot.wav" },           // duration from the WAV header
//       "music": { "type": "file",  "file": "audio/theme.ogg", "duration": 42.5 },
//       "beep":  { "type": "tone",  "frequency": 880, "endFrequency": 440, "duration": 0.2,
//                  "waveform": "sine|square|triangle|saw", "volume": 0.8,
//                  "envelope": { "attack": 0.01, "decay": 0.05, "sustain": 0.6, "release": 0.1 } },
//       "crash": { "type": "noise", "colour": "white|pink|brown", "seed": 7, "duration": 0.4,
//                  "volume": 1, "envelope": { ... } },
//       "tune":  { "type": "music", "tempo": 120, "volume": 0.4, "voices": [
//                  { "waveform": "triangle", "volume": 0.8, "envelope": { ... },
//                    "notes": "E4 G4:0.5 A4:1.5 - C5:2" } ] } } }
// A note is a name (C..B, then # or b, then the octave 0..8; A4 is 440 Hz) or "-" for a rest,
// with ":beats" when it is not one beat long. Each note is shaped by its voice's envelope over
// its own length; the voices sound together and the longest one is the clip's duration.
// File paths are relative to the assets folder (the folder holding audio.json), must stay
// inside it and must name an existing file.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/read_context.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/system.h"

namespace engine {

class AudioLibrary : public Service {
 public:
  AudioLibrary() = default;

  // Adds every clip of the file; its folder is the assets folder for file clips. All or
  // nothing: throws SceneFileError (file, JSON path, reason) and adds none on any fault,
  // including a name the library already holds.
  void loadFile(const std::filesystem::path& file);
  // The same from a parsed document; `fileName` is used in messages.
  void loadJson(const Json& doc, const std::string& fileName, const std::filesystem::path& assetsDir);

  // Adds one clip described in code; throws std::invalid_argument for a duplicate name or a
  // description that is not playable (no name, duration not positive, volume outside 0..1,
  // frequency not positive).
  void add(AudioClipDesc clip);

  const AudioClipDesc* find(std::string_view name) const;
  // Throws std::out_of_range naming the clip when it is absent.
  const AudioClipDesc& get(std::string_view name) const;
  bool contains(std::string_view name) const { return find(name) != nullptr; }
  size_t size() const { return clips_.size(); }
  std::vector<std::string> names() const;

 private:
  std::map<std::string, AudioClipDesc, std::less<>> clips_;
};

// The reason a clip description is not playable, or empty when it is.
std::string clipProblem(const AudioClipDesc& clip);

}  // namespace engine
