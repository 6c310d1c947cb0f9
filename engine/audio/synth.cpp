/*
 * Turns a clip description into 16-bit samples. renderClip checks its input, then takes one of
 * three paths: music sums its notes into a buffer of doubles, a tone sweeps a single oscillator,
 * and the rest is noise with an optional filter. On each path withFades first lengthens fades that
 * are too short, envelopeGain shapes the signal, and toSample clips and rounds as the last step.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// xorshift64*: small, fast and the same everywhere, so noise clips are reproducible.
class NoiseSource {
 public:
  explicit NoiseSource(uint32_t seed) : state_(0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(seed) * 0xBF58476D1CE4E5B9ull)) {
    // A zero state would stay zero through every shift and xor below, so it is replaced.
    if (state_ == 0) state_ = 1;
  }
  // Uniform in [-1, 1).
  double next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const uint64_t r = state_ * 0x2545F4914F6CDD1Dull;
    // The top 53 bits fit a double exactly, and the divisor is 2^53: r >> 11 of 0 gives -1, and
    // the largest value lands just under 1.
    return static_cast<double>(r >> 11) * (2.0 / 9007199254740992.0) - 1.0;
  }

 private:
  uint64_t state_;
};

double wave(Waveform w, double phase) {  // phase in [0, 1)
  switch (w) {
    case Waveform::Sine: return std::sin(kTwoPi * phase);
    case Waveform::Square: return phase < 0.5 ? 1.0 : -1.0;
    // Climbs from -1 at phase 0 to 1 at 0.5 and falls back; phases 0.25 and 0.75 both give 0.
    case Waveform::Triangle: return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
    case Waveform::Saw: return 2.0 * phase - 1.0;
  }
  return 0.0;
}

// Every generated sound fades in and out over at least this long (or half its length), so no
// clip starts or stops on a step that the ear hears as a click.
constexpr float kShortestFade = 0.004f;

Envelope withFades(Envelope e, float duration) {
  // A 6 ms note gets fades of 3 ms, because two of 4 ms would overlap.
  const float fade = std::min(kShortestFade, duration * 0.5f);
  e.attack = std::max(e.attack, fade);
  e.release = std::max(e.release, fade);
  return e;
}

// Adds `seconds` of a tone at `frequency` starting at sample `from`, shaped by `e`.
void addNote(std::vector<double>& mix, size_t from, double seconds, double frequency, Waveform w, double gain, const Envelope& e,
             int sampleRate) {
  const auto count = static_cast<size_t>(std::llround(seconds * sampleRate));
  const Envelope shaped = withFades(e, static_cast<float>(seconds));
  double phase = 0.0;
  for (size_t i = 0; i < count && from + i < mix.size(); ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    mix[from + i] += gain * envelopeGain(shaped, static_cast<float>(t), static_cast<float>(seconds)) * wave(w, phase);
    phase += frequency / sampleRate;
    // wave expects a phase in [0, 1), so whole turns are dropped after each step.
    phase -= std::floor(phase);
  }
}

int16_t toSample(double v) {
  const double clamped = std::clamp(v, -1.0, 1.0);
  // Scaling by 32767 keeps both signs symmetric: -1 becomes -32767.
  return static_cast<int16_t>(std::lround(clamped * 32767.0));
}

}  // namespace

float musicDuration(const AudioClipDesc& clip) {
  // Written as a negation so that a NaN tempo is caught as well as zero and negative ones.
  if (!(clip.tempo > 0.f)) return 0.f;
  double longest = 0.0;
  for (const MusicVoice& v : clip.voices) {
    double beats = 0.0;
    for (const MusicNote& n : v.notes) beats += n.beats;
    longest = std::max(longest, beats);
  }
  // Voices sound together, so the longest one decides: 8 beats at tempo 120 last 4 seconds.
  return static_cast<float>(longest * 60.0 / clip.tempo);
}

float envelopeGain(const Envelope& e, float t, float duration) {
  if (t < 0.f || t > duration) return 0.f;
  float g;
  if (e.attack > 0.f && t < e.attack) {
    g = t / e.attack;
  } else if (e.decay > 0.f && t < e.attack + e.decay) {
    // Falls from 1 to the sustain level: with attack 0.1, decay 0.2 and sustain 0.5, t = 0.2 is
    // halfway and gives 0.75.
    g = 1.f - (1.f - e.sustain) * ((t - e.attack) / e.decay);
  } else {
    g = e.sustain;
  }
  const float untilEnd = duration - t;
  // The release scales whatever level was reached, so a sound that ends during its attack or decay
  // still goes down to zero.
  if (e.release > 0.f && untilEnd < e.release) g *= untilEnd / e.release;
  return std::clamp(g, 0.f, 1.f);
}

std::vector<int16_t> renderClip(const AudioClipDesc& clip, int sampleRate) {
  if (clip.kind == ClipKind::File)
    throw std::invalid_argument("clip \"" + clip.name + "\" is a file (" + clip.file + "); only tones and noises are rendered");
  if (sampleRate < 1 || sampleRate > 384000)
    throw std::invalid_argument("sample rate " + std::to_string(sampleRate) + " is outside 1..384000");
  if (!(clip.duration > 0.f) || !std::isfinite(clip.duration))
    throw std::invalid_argument("clip \"" + clip.name + "\" needs a positive duration");

  const auto count = static_cast<size_t>(std::llround(static_cast<double>(clip.duration) * sampleRate));
  std::vector<int16_t> out(count);
  const double dt = 1.0 / sampleRate;
  const double volume = std::clamp(clip.volume, 0.f, 1.f);
  const Envelope envelope = withFades(clip.envelope, clip.duration);

  if (clip.kind == ClipKind::Music) {
    // Doubles let overlapping notes go beyond 1 while they are summed; clipping waits for
    // toSample.
    std::vector<double> mix(count, 0.0);
    const double beat = 60.0 / clip.tempo;
    for (const MusicVoice& v : clip.voices) {
      double at = 0.0;
      for (const MusicNote& n : v.notes) {
        if (n.frequency > 0.f)
          addNote(mix, static_cast<size_t>(std::llround(at * sampleRate)), n.beats * beat, n.frequency, v.waveform,
                  volume * std::clamp(v.volume, 0.f, 1.f), v.envelope, sampleRate);
        // Rests, whose frequency is not above zero, advance the time too. It stays in seconds and
        // is rounded only where a note starts, so rounding errors do not add up.
        at += n.beats * beat;
      }
    }
    for (size_t i = 0; i < count; ++i) out[i] = toSample(mix[i]);
    return out;
  }

  if (clip.kind == ClipKind::Tone) {
    const double f0 = clip.frequency;
    const double f1 = clip.endFrequency > 0.f ? clip.endFrequency : clip.frequency;
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
      const double t = static_cast<double>(i) * dt;
      const double g = envelopeGain(envelope, static_cast<float>(t), clip.duration);
      out[i] = toSample(volume * g * wave(clip.waveform, phase));
      const double f = f0 + (f1 - f0) * (t / clip.duration);
      // The phase accumulates the momentary frequency. Using f * t instead would overshoot: a
      // sweep from 200 to 400 would end at 600.
      phase += f * dt;
      phase -= std::floor(phase);
    }
    return out;
  }

  NoiseSource noise(clip.seed);
  // Pink: a sum of first-order filters over white noise; brown: leaky integration. Both are
  // scaled back to roughly the white noise's range.
  double b0 = 0, b1 = 0, b2 = 0, brown = 0;
  for (size_t i = 0; i < count; ++i) {
    const double white = noise.next();
    double v = white;
    if (clip.colour == NoiseColour::Pink) {
      b0 = 0.99765 * b0 + white * 0.0990460;
      b1 = 0.96300 * b1 + white * 0.2965164;
      b2 = 0.57000 * b2 + white * 1.0526913;
      v = (b0 + b1 + b2 + white * 0.1848) * 0.25;
    } else if (clip.colour == NoiseColour::Brown) {
      // The division makes old input fade and keeps brown within -1..1. The factor 3.5 can push v
      // past that, and toSample clips it.
      brown = (brown + 0.02 * white) / 1.02;
      v = brown * 3.5;
    }
    const double g = envelopeGain(envelope, static_cast<float>(static_cast<double>(i) * dt), clip.duration);
    out[i] = toSample(volume * g * v);
  }
  return out;
}

}  // namespace engine
