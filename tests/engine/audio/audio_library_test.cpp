/*
 * Checks how an audio asset file becomes clip descriptions in an AudioLibrary. Each test writes
 * what it needs into a TempAssets folder, feeds JSON to the library through loadFile() or
 * loadJson(), then reads the clips back or inspects the SceneFileError. Loading is all or nothing:
 * a file with one bad clip or an already used name leaves the library as it was. The last test
 * goes through installAudio(), which picks up audio.json from the assets folder by itself.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/assets/scene_file_error.h"
#include "engine/audio/audio_library.h"

using namespace engine;

namespace {

// Owns a scratch folder for the length of one test and deletes it with everything inside on
// destruction. It has to be built inside a running test, because current_test_info() is null
// elsewhere, and the test's name is part of the folder name so that different tests don't share
// files.
struct TempAssets {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("audio_lib_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                                                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TempAssets() { std::filesystem::create_directories(dir / "audio"); }
  ~TempAssets() { std::filesystem::remove_all(dir); }
  std::filesystem::path write(const std::string& name, const std::string& text) const {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the caller gets the path and reads the file.
    std::ofstream(dir / name) << text;
    return dir / name;
  }
  // A mono 16-bit PCM WAV of `samples` samples at `rate`, with an extra chunk before the data.
  void writeWav(const std::string& name, int rate, int samples) const {
    // Binary mode keeps a byte equal to a newline from being expanded on platforms that translate
    // line ends, which would corrupt the sizes and samples.
    std::ofstream f(dir / name, std::ios::binary);
    // WAV numbers are little-endian whatever the host is, so the bytes go out one by one from the
    // lowest: 0x12345678 is written as 78 56 34 12.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) f.put(static_cast<char>((v >> (8 * i)) & 0xFF)); };
    auto u16 = [&](uint16_t v) { f.put(static_cast<char>(v & 0xFF)); f.put(static_cast<char>(v >> 8)); };
    const uint32_t data = static_cast<uint32_t>(samples) * 2;
    f << "RIFF";
    // The RIFF size counts everything after itself: 4 for "WAVE", 24 for the fmt chunk, 12 for the
    // LIST chunk, 8 for the data header, then the samples. With 11025 samples that is 48 + 22050 =
    // 22098. Changing a chunk means changing this sum.
    u32(4 + 24 + 12 + 8 + data);
    f << "WAVE" << "fmt ";
    // A 16-byte format body: PCM, one channel, the sample rate, bytes per second (rate times 2), 2
    // bytes per frame and 16 bits per sample.
    u32(16); u16(1); u16(1); u32(static_cast<uint32_t>(rate)); u32(static_cast<uint32_t>(rate) * 2); u16(2); u16(16);
    // This pushes the data chunk from offset 36 to 48, so a reader that assumes a fixed header
    // length instead of walking the chunks would get the wrong length.
    f << "LIST"; u32(4); f << "INFO";
    f << "data"; u32(data);
    for (int i = 0; i < samples; ++i) u16(0);
  }
};

TEST(AudioLibrary, ReadsEveryClipKindFromTheAssetFile) {
  TempAssets assets;
  assets.writeWav("audio/shot.wav", 22050, 11025);
  // Plain text is enough here, since the entry for this clip states its duration and loading
  // doesn't decode the file.
  assets.write("audio/theme.ogg", "not decoded here");
  const auto file = assets.write("audio.json", R"({"clips": {
    "shot":  {"type": "file", "file": "audio/shot.wav"},
    "music": {"type": "file", "file": "audio/theme.ogg", "duration": 42.5},
    "beep":  {"type": "tone", "frequency": 880, "endFrequency": 440, "duration": 0.2, "waveform": "square",
              "volume": 0.8, "envelope": {"attack": 0.01, "decay": 0.05, "sustain": 0.6, "release": 0.1}},
    "crash": {"type": "noise", "colour": "brown", "seed": 7, "duration": 0.4},
    "tune":  {"type": "music", "tempo": 120, "volume": 0.5, "voices": [
               {"waveform": "triangle", "notes": "A4 C#5:0.5 -:1.5  Bb3:2"}, {"notes": "C4:3"}]}}})");
  AudioLibrary lib;
  lib.loadFile(file);
  ASSERT_EQ(lib.size(), 5u);
  const AudioClipDesc& tune = lib.get("tune");
  EXPECT_EQ(tune.kind, ClipKind::Music);
  // The first voice has 1 + 0.5 + 1.5 + 2 = 5 beats and the second 3. At 120 beats a minute a beat
  // lasts 0.5 s, so the voices take 2.5 s and 1.5 s.
  EXPECT_FLOAT_EQ(tune.duration, 2.5f) << "the longer voice, 5 beats at 120 a minute";
  ASSERT_EQ(tune.voices.size(), 2u);
  const auto& notes = tune.voices[0].notes;
  ASSERT_EQ(notes.size(), 4u);
  EXPECT_FLOAT_EQ(notes[0].frequency, 440.f);
  // C#5 lies 4 semitones above A4: 440 * 2^(4/12) is about 554.37.
  EXPECT_NEAR(notes[1].frequency, 554.37f, 0.01f);
  EXPECT_FLOAT_EQ(notes[1].beats, 0.5f);
  EXPECT_EQ(notes[2].frequency, 0.f) << "a rest";
  // Bb3 lies 11 semitones below A4: 440 * 2^(-11/12) is about 233.08. The double space before it
  // in the notes text produces no extra note.
  EXPECT_NEAR(notes[3].frequency, 233.08f, 0.01f);
  // The second voice names no waveform, so it gets the default.
  EXPECT_EQ(tune.voices[1].waveform, Waveform::Sine);
  // No duration is given for this clip; it comes from the WAV itself, 11025 samples at 22050 a
  // second.
  EXPECT_FLOAT_EQ(lib.get("shot").duration, 0.5f);
  EXPECT_EQ(lib.get("shot").kind, ClipKind::File);
  EXPECT_FLOAT_EQ(lib.get("music").duration, 42.5f);
  const AudioClipDesc& beep = lib.get("beep");
  EXPECT_EQ(beep.waveform, Waveform::Square);
  EXPECT_FLOAT_EQ(beep.endFrequency, 440.f);
  EXPECT_FLOAT_EQ(beep.envelope.sustain, 0.6f);
  EXPECT_EQ(lib.get("crash").colour, NoiseColour::Brown);
  EXPECT_EQ(lib.get("crash").seed, 7u);
  // Clip names are case-sensitive, and get() throws on an unknown one rather than returning an
  // empty clip.
  EXPECT_THROW(lib.get("Shot"), std::out_of_range);
}

TEST(AudioLibrary, RefusesBadClipsWithThePathAndAddsNothing) {
  struct Case {
    const char* clips;
    const char* where;
    const char* reason;
  };
  // Each row holds the clips object, the JSON path that the error must point at, and a piece of
  // text its reason must contain. Errors inside a notes string point at the whole string, so there
  // the reason has to identify the note.
  const Case cases[] = {
      {R"({"a": {"type": "tone", "duration": 1}})", "/clips/a/frequency", "missing"},
      {R"({"a": {"type": "tone", "frequency": 440, "duration": 0}})", "/clips/a/duration", "above 0"},
      {R"({"a": {"type": "tone", "frequency": 440, "duration": 1, "volume": 2}})", "/clips/a/volume", "0..1"},
      {R"({"a": {"type": "tone", "frequency": 440, "duration": 1, "waveform": "pulse"}})", "/clips/a/waveform", "pulse"},
      {R"({"a": {"type": "noise", "duration": 1, "frequency": 3}})", "/clips/a/frequency", "unknown field"},
      {R"({"a": {"type": "noise", "duration": 1, "envelope": {"sustain": -1}}})", "/clips/a/envelope/sustain", "0..1"},
      {R"({"a": {"type": "chirp"}})", "/clips/a/type", "chirp"},
      {R"({"a": {"type": "file", "file": "../secret.wav", "duration": 1}})", "/clips/a/file", "leaves the assets folder"},
      {R"({"a": {"type": "file", "file": "audio/none.wav", "duration": 1}})", "/clips/a/file", "no such file"},
      {R"({"a": {"type": "file", "file": "audio/x.ogg"}})", "/clips/a/duration", "needed"},
      {R"({"a": {"type": "music", "voices": []}})", "/clips/a/voices", "list of voices"},
      {R"({"a": {"type": "music", "tempo": 0, "voices": [{"notes": "C4"}]}})", "/clips/a/tempo", "above 0"},
      {R"({"a": {"type": "music", "duration": 3, "voices": [{"notes": "C4"}]}})", "/clips/a/duration", "unknown field"},
      {R"({"a": {"type": "music", "voices": [{"notes": "  "}]}})", "/clips/a/voices/0/notes", "at least one note"},
      {R"({"a": {"type": "music", "voices": [{"notes": "C4 H4"}]}})", "/clips/a/voices/0/notes", "\"H4\" is not a note"},
      {R"({"a": {"type": "music", "voices": [{"notes": "C9"}]}})", "/clips/a/voices/0/notes", "octave 0..8"},
      {R"({"a": {"type": "music", "voices": [{"notes": "C#"}]}})", "/clips/a/voices/0/notes", "octave 0..8"},
      {R"({"a": {"type": "music", "voices": [{"notes": "C4:0"}]}})", "/clips/a/voices/0/notes", "beats"},
      {R"({"a": {"type": "music", "voices": [{"notes": "C4:x"}]}})", "/clips/a/voices/0/notes", "beats"},
      {R"({"a": {"type": "music", "voices": [{"notes": "C4:"}]}})", "/clips/a/voices/0/notes", "beats"},
      {R"({"a": {"type": "music", "voices": [{"notes": "C4", "volume": 3}]}})", "/clips/a/voices/0/volume", "0..1"},
      {R"({"a": {"type": "music", "voices": [{"notes": "C4", "pitch": 3}]}})", "/clips/a/voices/0/pitch", "unknown field"},
      {R"({"a": {"type": "music", "voices": ["C4"]}})", "/clips/a/voices/0", "expected an object"},
  };
  TempAssets assets;
  // This file must exist so that the row using it gets past the file check and fails on the
  // duration, which is required for a file whose length isn't read.
  assets.write("audio/x.ogg", "x");
  for (const Case& c : cases) {
    AudioLibrary lib;
    Json clips = Json::parse(c.clips);
    // A valid clip sits beside each bad one, so the size check at the end of the loop also proves
    // that good entries of a refused file are dropped.
    clips["ok"] = Json::parse(R"({"type": "tone", "frequency": 1, "duration": 1})");
    try {
      lib.loadJson(Json{{"clips", clips}}, "assets/audio.json", assets.dir);
      // Records the failure without leaving the test, so the remaining rows are still tried.
      ADD_FAILURE() << "accepted " << c.clips;
    } catch (const SceneFileError& e) {
      EXPECT_EQ(e.file(), "assets/audio.json");
      EXPECT_EQ(e.where(), c.where) << c.clips;
      EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.what();
    }
    EXPECT_EQ(lib.size(), 0u) << "nothing is added from a refused file";
  }
}

TEST(AudioLibrary, RefusesSyntaxErrorsAndDuplicateNames) {
  TempAssets assets;
  AudioLibrary lib;
  EXPECT_THROW(lib.loadFile(assets.write("broken.json", R"({"clips": {)")), SceneFileError);
  lib.loadJson(Json::parse(R"({"clips": {"a": {"type": "tone", "frequency": 1, "duration": 1}}})"), "one.json", assets.dir);
  EXPECT_THROW(lib.loadJson(Json::parse(R"({"clips": {"a": {"type": "noise", "duration": 1}}})"), "two.json", assets.dir), SceneFileError);
  AudioClipDesc again;
  again.name = "a";
  again.duration = 1;
  // Adding directly refuses a duplicate too, but with invalid_argument, as there is no file to
  // blame.
  EXPECT_THROW(lib.add(again), std::invalid_argument);
  EXPECT_EQ(lib.size(), 1u);
}

}  // namespace

#include "engine/audio/audio.h"
#include "engine/audio/recording_audio_output.h"
#include "engine/core/application.h"

namespace {

TEST(AudioLibrary, InstallingWithAnAssetsFolderLoadsItsAudioFile) {
  TempAssets assets;
  assets.write("audio.json", R"({"clips": {"click": {"type": "tone", "frequency": 1000, "duration": 0.05}}})");
  Application app;
  app.log().setConsole(false);
  Audio& audio = installAudio(app, std::make_unique<RecordingAudioOutput>(app.time()), assets.dir);
  EXPECT_TRUE(audio.library().contains("click"));
  EXPECT_EQ(&audio.library(), &app.get<AudioLibrary>());

  Application withoutFile;
  // That subfolder exists but holds no audio.json; installing then succeeds with an empty library.
  EXPECT_EQ(installAudio(withoutFile, std::make_unique<RecordingAudioOutput>(withoutFile.time()), assets.dir / "audio").library().size(), 0u);
}

}  // namespace
