/*
 * Renders small hand-made clip descriptions and checks the 16-bit samples that come back: length,
 * pitch, loudness, repeatability and fades. Pitch is measured by counting upward zero crossings,
 * which gives about one per cycle, so frequency times seconds predicts the count. Low sample rates
 * such as 8000 keep the expected numbers round. Descriptions that cannot be rendered must throw
 * instead of returning samples.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/synth.h"

using namespace engine;

namespace {

AudioClipDesc toneClip(Waveform w, float frequency, float duration) {
  AudioClipDesc c;
  c.name = "t";
  c.kind = ClipKind::Tone;
  c.waveform = w;
  c.frequency = frequency;
  c.duration = duration;
  return c;
}

// Counts steps from a negative sample to one at or above zero. A wave that starts at zero has no
// earlier sample to rise from, so its first cycle may go uncounted; callers allow a difference of
// one.
int zeroCrossingsUp(const std::vector<int16_t>& s) {
  int n = 0;
  for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0 && s[i] >= 0) ? 1 : 0;
  return n;
}

TEST(Synth, RendersTheRequestedNumberOfSamplesAtTheRequestedPitch) {
  for (Waveform w : {Waveform::Sine, Waveform::Square, Waveform::Triangle, Waveform::Saw}) {
    const auto s = renderClip(toneClip(w, 100.f, 0.5f), 8000);
    ASSERT_EQ(s.size(), 4000u);
    // 100 Hz for half a second is 50 cycles, whatever the waveform.
    EXPECT_NEAR(zeroCrossingsUp(s), 50, 1) << static_cast<int>(w);
    EXPECT_GT(*std::max_element(s.begin(), s.end()), 32000) << "full volume reaches full scale";
  }
  EXPECT_EQ(renderClip(toneClip(Waveform::Sine, 440.f, 0.1f), 44100).size(), 4410u);
}

TEST(Synth, SameDescriptionGivesTheSameSamplesAndSeedsDiffer) {
  AudioClipDesc noise;
  noise.name = "n";
  noise.kind = ClipKind::Noise;
  noise.duration = 0.25f;
  for (NoiseColour colour : {NoiseColour::White, NoiseColour::Pink, NoiseColour::Brown}) {
    noise.colour = colour;
    noise.seed = 3;
    const auto a = renderClip(noise, 22050);
    EXPECT_EQ(a, renderClip(noise, 22050));
    EXPECT_TRUE(std::any_of(a.begin(), a.end(), [](int16_t v) { return std::abs(v) > 1000; })) << "audible";
    noise.seed = 4;
    // Only the seed has changed since the first rendering, so a difference shows that it reaches
    // the generator for this colour.
    EXPECT_NE(a, renderClip(noise, 22050));
  }
}

TEST(Synth, EnvelopeAndVolumeShapeTheGain) {
  // Attack 0.1 s, decay 0.1 s, sustain level 0.5, release 0.2 s, on a one-second note. At 0.15 s
  // the decay is halfway from 1 to 0.5, giving 0.75. The release begins at 0.8 s, so at 0.9 s half
  // of the sustain level is left, 0.25.
  const Envelope e{0.1f, 0.1f, 0.5f, 0.2f};
  EXPECT_FLOAT_EQ(envelopeGain(e, 0.f, 1.f), 0.f);
  EXPECT_FLOAT_EQ(envelopeGain(e, 0.05f, 1.f), 0.5f);
  EXPECT_FLOAT_EQ(envelopeGain(e, 0.1f, 1.f), 1.f);
  EXPECT_FLOAT_EQ(envelopeGain(e, 0.15f, 1.f), 0.75f);
  EXPECT_FLOAT_EQ(envelopeGain(e, 0.5f, 1.f), 0.5f);
  EXPECT_NEAR(envelopeGain(e, 0.9f, 1.f), 0.25f, 1e-6);
  EXPECT_FLOAT_EQ(envelopeGain(e, 1.f, 1.f), 0.f);

  AudioClipDesc quiet = toneClip(Waveform::Square, 50.f, 0.2f);
  quiet.volume = 0.25f;
  const auto s = renderClip(quiet, 8000);
  // A square wave holds its peak, so the maximum shows the volume directly: 0.25 * 32767 rounds to
  // 8192.
  EXPECT_EQ(*std::max_element(s.begin(), s.end()), static_cast<int16_t>(std::lround(0.25 * 32767)));
}

TEST(Synth, RefusesWhatItCannotRender) {
  AudioClipDesc file;
  file.name = "f";
  file.kind = ClipKind::File;
  file.file = "audio/shot.wav";
  file.duration = 1;
  EXPECT_THROW(renderClip(file, 44100), std::invalid_argument);
  EXPECT_THROW(renderClip(toneClip(Waveform::Sine, 440, 1), 0), std::invalid_argument);
  EXPECT_THROW(renderClip(toneClip(Waveform::Sine, 440, 0), 44100), std::invalid_argument);
}

TEST(Synth, MusicPlaysEachNoteForItsBeatsTogetherWithTheOtherVoices) {
  AudioClipDesc tune;
  tune.name = "tune";
  tune.kind = ClipKind::Music;
  tune.tempo = 60.f;  // a beat a second
  // A frequency of 0 is a rest. The first voice lasts 1 + 1 + 0.5 beats and the second 2, so the
  // longer one sets the duration: 2.5 s at one beat a second, or 20000 samples.
  tune.voices = {{Waveform::Sine, 1.f, {}, {{100.f, 1.f}, {0.f, 1.f}, {200.f, 0.5f}}}, {Waveform::Sine, 0.5f, {}, {{0.f, 1.f}, {50.f, 1.f}}}};
  tune.duration = musicDuration(tune);
  ASSERT_FLOAT_EQ(tune.duration, 2.5f);
  const auto s = renderClip(tune, 8000);
  ASSERT_EQ(s.size(), 20000u);
  auto part = [&](double from, double to) {
    return std::vector<int16_t>(s.begin() + static_cast<long>(from * 8000), s.begin() + static_cast<long>(to * 8000));
  };
  EXPECT_NEAR(zeroCrossingsUp(part(0, 1)), 100, 1) << "first beat: the first note";
  EXPECT_NEAR(zeroCrossingsUp(part(1, 2)), 50, 1) << "second beat: only the other voice";
  // The 200 Hz note lasts half a beat, so again 100 cycles.
  EXPECT_NEAR(zeroCrossingsUp(part(2, 2.5)), 100, 1);
  const auto loudest = [](const std::vector<int16_t>& v) { return *std::max_element(v.begin(), v.end()); };
  EXPECT_NEAR(loudest(part(1, 2)), 16384, 200) << "the second voice at half volume";
}

TEST(Synth, EveryClipFadesInAndOutEvenWithoutAnEnvelope) {
  AudioClipDesc square = toneClip(Waveform::Square, 440.f, 0.2f);  // full level from the first sample, no release
  AudioClipDesc tune;
  tune.name = "tune";
  tune.kind = ClipKind::Music;
  tune.voices = {{Waveform::Square, 1.f, {}, {{440.f, 1.f}, {660.f, 1.f}}}};
  tune.duration = musicDuration(tune);
  for (const AudioClipDesc& c : {square, tune}) {
    const auto s = renderClip(c, 44100);
    EXPECT_LT(std::abs(s.front()), 400) << c.name;
    EXPECT_LT(std::abs(s.back()), 400) << c.name;
  }
  const auto s = renderClip(tune, 44100);
  // Half a second at 44100 samples a second. The samples on both sides of the boundary must be
  // quiet, or the change of note would click.
  const size_t boundary = 22050;  // one beat at 120 a minute
  EXPECT_LT(std::abs(s[boundary - 1]), 400) << "a note fades out before the next begins";
  EXPECT_LT(std::abs(s[boundary]), 400);
}

}  // namespace
