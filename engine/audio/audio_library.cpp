/*
 * Turns JSON descriptions of sounds into checked AudioClipDesc values and keeps them in a map by
 * name. loadFile parses the text and hands the document to loadJson, where a ClipReader builds the
 * complete list before the map is touched, so a fault found while reading leaves the library as it
 * was. The reader passes the JSON path down through its calls, and what it refuses leaves through
 * fail() as a SceneFileError. Clips made in code come in through add instead, where clipProblem
 * judges them and a refusal is a std::invalid_argument.
 */
#include "engine/audio/audio_library.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <stdexcept>

#include "engine/assets/scene_file_error.h"
#include "engine/audio/synth.h"
#include "engine/audio/wav_info.h"

namespace engine {

namespace {

// Reads one document and keeps the JSON path of what it is looking at for messages.
class ClipReader {
 public:
  ClipReader(std::string file, std::filesystem::path assetsDir) : file_(std::move(file)), assets_(std::move(assetsDir)) {}

  // Being noreturn, it lets a function such as waveform() end in a call to it without a return
  // value.
  [[noreturn]] void fail(const std::string& where, const std::string& reason) const { throw SceneFileError(file_, where, reason); }

  std::vector<AudioClipDesc> read(const Json& doc) {
    if (!doc.is_object()) fail("/", "expected an object with \"clips\"");
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "clips") fail("/" + it.key(), "unknown field");
    // The const operator[] of the JSON type must not be given an absent key, so contains() is
    // asked first here and in the readers below. An empty object is accepted and gives no clips.
    if (!doc.contains("clips") || !doc["clips"].is_object()) fail("/clips", "expected an object of named clips");
    std::vector<AudioClipDesc> out;
    for (auto it = doc["clips"].begin(); it != doc["clips"].end(); ++it) out.push_back(clip(it.key(), it.value(), "/clips/" + it.key()));
    return out;
  }

 private:
  AudioClipDesc clip(const std::string& name, const Json& j, const std::string& at) {
    if (!j.is_object()) fail(at, "expected an object");
    AudioClipDesc c;
    c.name = name;
    // The type is read before the other fields because it decides which of them allow() accepts.
    const std::string type = string(j, "type", at, true);
    if (type == "file") {
      c.kind = ClipKind::File;
      allow(j, at, {"type", "file", "duration"});
    } else if (type == "tone") {
      c.kind = ClipKind::Tone;
      allow(j, at, {"type", "frequency", "endFrequency", "duration", "waveform", "volume", "envelope"});
    } else if (type == "noise") {
      c.kind = ClipKind::Noise;
      allow(j, at, {"type", "colour", "seed", "duration", "volume", "envelope"});
    } else if (type == "music") {
      c.kind = ClipKind::Music;
      allow(j, at, {"type", "tempo", "volume", "voices"});
      // Music leaves early: its length comes from its notes, and the shared part below would
      // demand a "duration".
      return music(c, j, at);
    } else {
      fail(at + "/type", "unknown clip type \"" + type + "\" (expected file, tone, noise or music)");
    }

    if (c.kind == ClipKind::File) {
      c.file = string(j, "file", at, true);
      const std::filesystem::path rel(c.file);
      // Joining an absolute path with operator/ would drop the assets folder altogether, so such a
      // path is refused before the join.
      if (rel.is_absolute() || c.file.empty()) fail(at + "/file", "a clip file is a path inside the assets folder");
      // Whole path components are compared: "a..b.wav" passes, while "fx/../shot.wav" is refused
      // even though it resolves to a place inside the folder.
      for (const auto& part : rel)
        if (part == "..") fail(at + "/file", "the path \"" + c.file + "\" leaves the assets folder");
      const std::filesystem::path full = assets_ / rel;
      if (!std::filesystem::is_regular_file(full)) fail(at + "/file", "no such file: " + full.string());
      // A written duration wins, and the WAV header is then not read.
      if (j.contains("duration")) {
        c.duration = positive(j, "duration", at);
      } else {
        std::string why;
        // The comparison is case-sensitive, so "shot.WAV" needs a written duration. For any other
        // extension `why` stays empty, which selects the "not a WAV file" text below.
        auto info = full.extension() == ".wav" ? readWavInfo(full, why) : std::nullopt;
        if (!info) fail(at + "/duration", "needed for this file (" + (why.empty() ? std::string("not a WAV file") : why) + ")");
        c.duration = static_cast<float>(info->duration);
        if (!(c.duration > 0.f)) fail(at + "/file", "the WAV file holds no samples");
      }
      return c;
    }

    c.duration = positive(j, "duration", at);
    if (j.contains("volume")) {
      c.volume = number(j, "volume", at);
      if (c.volume < 0.f || c.volume > 1.f) fail(at + "/volume", "expected a volume in 0..1");
    }
    if (j.contains("envelope")) c.envelope = envelope(j["envelope"], at + "/envelope");
    if (c.kind == ClipKind::Tone) {
      c.frequency = positive(j, "frequency", at);
      // A written 0 is refused although 0 is the field's default: a clip without a sweep leaves
      // the key out.
      if (j.contains("endFrequency")) c.endFrequency = positive(j, "endFrequency", at);
      if (j.contains("waveform")) c.waveform = waveform(j, at);
    } else {
      if (j.contains("colour")) {
        const std::string col = string(j, "colour", at, true);
        if (col == "white") c.colour = NoiseColour::White;
        else if (col == "pink") c.colour = NoiseColour::Pink;
        else if (col == "brown") c.colour = NoiseColour::Brown;
        else fail(at + "/colour", "unknown colour \"" + col + "\" (expected white, pink or brown)");
      }
      if (j.contains("seed")) {
        const Json& s = j["seed"];
        // A parsed -1 or 7.0 is not an unsigned number and fails the first test; 4294967296 fails
        // the second instead of wrapping to 0 in the cast.
        if (!s.is_number_unsigned() || s.get<uint64_t>() > 0xFFFFFFFFull) fail(at + "/seed", "expected a whole number in 0..4294967295");
        c.seed = static_cast<uint32_t>(s.get<uint64_t>());
      }
    }
    return c;
  }

  Waveform waveform(const Json& j, const std::string& at) const {
    const std::string w = string(j, "waveform", at, true);
    if (w == "sine") return Waveform::Sine;
    if (w == "square") return Waveform::Square;
    if (w == "triangle") return Waveform::Triangle;
    if (w == "saw") return Waveform::Saw;
    fail(at + "/waveform", "unknown waveform \"" + w + "\" (expected sine, square, triangle or saw)");
  }

  // A music clip, in the form the header shows.
  AudioClipDesc& music(AudioClipDesc& c, const Json& j, const std::string& at) {
    if (j.contains("tempo")) c.tempo = positive(j, "tempo", at);
    if (j.contains("volume")) {
      c.volume = number(j, "volume", at);
      if (c.volume < 0.f || c.volume > 1.f) fail(at + "/volume", "expected a volume in 0..1");
    }
    if (!j.contains("voices") || !j["voices"].is_array() || j["voices"].empty()) fail(at + "/voices", "expected a list of voices");
    for (size_t i = 0; i < j["voices"].size(); ++i) {
      const Json& v = j["voices"][i];
      const std::string vat = at + "/voices/" + std::to_string(i);
      if (!v.is_object()) fail(vat, "expected an object");
      allow(v, vat, {"waveform", "volume", "envelope", "notes"});
      MusicVoice voice;
      if (v.contains("waveform")) voice.waveform = waveform(v, vat);
      if (v.contains("volume")) {
        voice.volume = number(v, "volume", vat);
        if (voice.volume < 0.f || voice.volume > 1.f) fail(vat + "/volume", "expected a volume in 0..1");
      }
      if (v.contains("envelope")) voice.envelope = envelope(v["envelope"], vat + "/envelope");
      voice.notes = notes(string(v, "notes", vat, true), vat + "/notes");
      c.voices.push_back(std::move(voice));
    }
    // Comes last because it needs the tempo and all voices in place. At tempo 120 a beat lasts 0.5
    // s, so a single voice "E4 G4:0.5 A4:1.5 - C5:2" has 1 + 0.5 + 1.5 + 1 + 2 = 6 beats and gives
    // 3 s.
    c.duration = musicDuration(c);
    return c;
  }

  // Splits the text at spaces, runs of them counting as one, and each token at its first colon:
  // "G4:0.5" gives the name "G4" and 0.5 beats. Without a colon the name is the whole token and
  // the note keeps its default of one beat.
  std::vector<MusicNote> notes(const std::string& text, const std::string& at) const {
    std::vector<MusicNote> out;
    size_t i = 0;
    while (i < text.size()) {
      if (text[i] == ' ') {
        ++i;
        continue;
      }
      // find() returns npos for the last token, which min() turns into the end of the text.
      const size_t end = std::min(text.find(' ', i), text.size());
      const std::string token = text.substr(i, end - i);
      i = end;
      const size_t colon = token.find(':');
      const std::string name = token.substr(0, colon);
      MusicNote n;
      if (colon != std::string::npos) {
        const std::string beats = token.substr(colon + 1);
        char* stop = nullptr;
        n.beats = std::strtof(beats.c_str(), &stop);
        // strtof stops at the first character it cannot use, so "2x" is caught by *stop. It also
        // accepts "nan" and "inf": the negated comparison refuses the first, the upper limit the
        // second.
        if (beats.empty() || *stop != '\0' || !(n.beats > 0.f) || n.beats > 1000.f)
          fail(at, "\"" + token + "\": the beats after ':' are a number in (0, 1000]");
      }
      // A rest keeps the frequency 0 and may have a length too, as in "-:2".
      if (name != "-") n.frequency = noteFrequency(name, at);
      out.push_back(n);
    }
    if (out.empty()) fail(at, "a voice needs at least one note");
    return out;
  }

  // Numbers the note in semitones, with A4 as 69, and scales 440 Hz by a twelfth of an octave per
  // step. F#3 gives 5 + 1 = 6, then 12 × 4 + 6 = 54, which is 15 steps below A4 and about 185 Hz.
  // An accidental may cross the octave: Cb4 gives 59, the same as B3.
  float noteFrequency(const std::string& name, const std::string& at) const {
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    size_t k = 0;
    if (name.empty() || name[0] < 'A' || name[0] > 'G') fail(at, "\"" + name + "\" is not a note (C4, F#3, Bb5 or - for a rest)");
    int semitone = kSemitone[name[0] - 'A'];
    ++k;
    if (k < name.size() && (name[k] == '#' || name[k] == 'b')) semitone += name[k++] == '#' ? 1 : -1;
    // Exactly one character must remain for the octave; the length is tested first, so "C" and
    // "C10" are refused before a digit is looked at.
    if (k + 1 != name.size() || name[k] < '0' || name[k] > '8') fail(at, "\"" + name + "\" needs an octave 0..8 (C4, F#3, Bb5)");
    const int midi = 12 * (name[k] - '0' + 1) + semitone;
    return static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0));
  }

  // Keys left out keep the defaults of Envelope, so an empty object means full gain throughout.
  Envelope envelope(const Json& j, const std::string& at) {
    if (!j.is_object()) fail(at, "expected an object");
    allow(j, at, {"attack", "decay", "sustain", "release"});
    Envelope e;
    auto nonNegative = [&](const char* key, float& out) {
      if (!j.contains(key)) return;
      out = number(j, key, at);
      if (out < 0.f) fail(at + "/" + key, "expected a number of seconds not below 0");
    };
    nonNegative("attack", e.attack);
    nonNegative("decay", e.decay);
    nonNegative("release", e.release);
    if (j.contains("sustain")) {
      e.sustain = number(j, "sustain", at);
      if (e.sustain < 0.f || e.sustain > 1.f) fail(at + "/sustain", "expected a level in 0..1");
    }
    return e;
  }

  // Refusing unknown keys makes a misspelt optional field an error with its path, where it would
  // otherwise silently leave the default in force.
  void allow(const Json& j, const std::string& at, std::initializer_list<const char*> keys) const {
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool known = false;
      for (const char* k : keys) known = known || it.key() == k;
      if (!known) fail(at + "/" + it.key(), "unknown field for this clip type");
    }
  }
  // `required` only governs absence; a value of another type fails either way.
  std::string string(const Json& j, const char* key, const std::string& at, bool required) const {
    if (!j.contains(key)) {
      if (required) fail(at + "/" + key, "missing");
      return {};
    }
    if (!j[key].is_string()) fail(at + "/" + key, "expected a string");
    return j[key].get<std::string>();
  }
  float number(const Json& j, const char* key, const std::string& at) const {
    if (!j.contains(key)) fail(at + "/" + key, "missing");
    const Json& v = j[key];
    if (!v.is_number()) fail(at + "/" + key, "expected a number");
    const double d = v.get<double>();
    // Checked as a double before narrowing: the bound lies below the largest float, about 3.4e38,
    // so the cast cannot overflow.
    if (!std::isfinite(d) || std::abs(d) > 1e30) fail(at + "/" + key, "number out of range");
    return static_cast<float>(d);
  }
  float positive(const Json& j, const char* key, const std::string& at) const {
    const float f = number(j, key, at);
    // Tests the narrowed value: 1e-60 is above 0 as a double but becomes 0 as a float, and is
    // refused.
    if (!(f > 0.f)) fail(at + "/" + key, "expected a number above 0");
    return f;
  }

  std::string file_;
  std::filesystem::path assets_;
};

}  // namespace

// Reports the first problem found. The range tests on duration, volume, frequency and tempo are
// written as negations so that NaN, which fails every comparison, counts as a problem.
std::string clipProblem(const AudioClipDesc& c) {
  if (c.name.empty()) return "a clip needs a name";
  if (!(c.duration > 0.f) || !std::isfinite(c.duration)) return "clip \"" + c.name + "\" needs a positive duration";
  if (!(c.volume >= 0.f && c.volume <= 1.f)) return "clip \"" + c.name + "\" has a volume outside 0..1";
  if (c.kind == ClipKind::Tone && (!(c.frequency > 0.f) || !std::isfinite(c.frequency) || c.endFrequency < 0.f))
    return "clip \"" + c.name + "\" needs a positive frequency";
  if (c.kind == ClipKind::File && c.file.empty()) return "clip \"" + c.name + "\" names no file";
  // The tempo is tested before musicDuration() is called, so the length is worked out only with a
  // usable tempo.
  if (c.kind == ClipKind::Music && (!(c.tempo > 0.f) || !std::isfinite(c.tempo) || !(musicDuration(c) > 0.f)))
    return "clip \"" + c.name + "\" needs a positive tempo and notes";
  return {};
}

void AudioLibrary::loadFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw SceneFileError(file.string(), "/", "cannot open the file");
  Json doc;
  try {
    doc = Json::parse(in);
  } catch (const Json::parse_error& e) {
    // No document exists yet, so the byte position takes the place of the JSON path.
    throw SceneFileError(file.string(), "byte " + std::to_string(e.byte), "syntax error: " + std::string(e.what()));
  }
  loadJson(doc, file.string(), file.parent_path());
}

void AudioLibrary::loadJson(const Json& doc, const std::string& fileName, const std::filesystem::path& assetsDir) {
  ClipReader reader(fileName, assetsDir);
  std::vector<AudioClipDesc> clips = reader.read(doc);
  // All names are checked before the first insertion; testing and inserting in one loop would
  // leave the earlier clips behind when a later name clashes.
  for (const AudioClipDesc& c : clips)
    if (clips_.count(c.name)) reader.fail("/clips/" + c.name, "a clip named \"" + c.name + "\" is already loaded");
  for (AudioClipDesc& c : clips) clips_.emplace(c.name, std::move(c));
}

void AudioLibrary::add(AudioClipDesc clip) {
  if (std::string why = clipProblem(clip); !why.empty()) throw std::invalid_argument(why);
  if (clips_.count(clip.name)) throw std::invalid_argument("a clip named \"" + clip.name + "\" is already loaded");
  // The key needs a string of its own: moving clip.name into it would leave the stored clip
  // without a name.
  std::string name = clip.name;
  clips_.emplace(std::move(name), std::move(clip));
}

// The map's transparent comparison takes the string_view without building a string. Map nodes stay
// where they are, so the returned pointer remains valid while further clips are added.
const AudioClipDesc* AudioLibrary::find(std::string_view name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : &it->second;
}

const AudioClipDesc& AudioLibrary::get(std::string_view name) const {
  if (const AudioClipDesc* c = find(name)) return *c;
  throw std::out_of_range("no audio clip named \"" + std::string(name) + "\"");
}

// The names come out in the map's sorted order, not in the order of loading.
std::vector<std::string> AudioLibrary::names() const {
  std::vector<std::string> out;
  out.reserve(clips_.size());
  for (const auto& [name, clip] : clips_) out.push_back(name);
  return out;
}

}  // namespace engine
