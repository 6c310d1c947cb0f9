#pragma once
// A sound asset as data: a file under assets/ played by the front end, or a generated tone,
// noise or piece of music that renderClip() turns into samples. Clips are named and kept by
// the AudioLibrary.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class ClipKind { File, Tone, Noise, Music };
enum class Waveform { Sine, Square, Triangle, Saw };
enum class NoiseColour { White, Pink, Brown };

// Gain over the clip's life: rises from 0 to 1 over `attack` seconds, falls to `sustain` over
// `decay` seconds, holds, and fades to 0 over the last `release` seconds.
struct Envelope {
  float attack = 0.f;
  float decay = 0.f;
  float sustain = 1.f;
  float release = 0.f;
};

// One note of a music voice: `beats` long at the clip's tempo; a frequency of 0 is a rest.
struct MusicNote {
  float frequency = 0.f;
  float beats = 1.f;
};

// A line of music: its notes one after another, each shaped by the envelope over its own length.
struct MusicVoice {
  Waveform waveform = Waveform::Sine;
  float volume = 1.f;  // 0..1, before the clip's volume
  Envelope envelope;
  std::vector<MusicNote> notes;
};

struct AudioClipDesc {
  std::string name;
  ClipKind kind = ClipKind::Tone;
  float duration = 0.f;  // seconds, at pitch 1; always > 0 in a library's clips
  float volume = 1.f;    // peak gain of a generated clip, 0..1

  std::string file;  // File: path relative to the assets folder ("audio/shot.wav")

  Waveform waveform = Waveform::Sine;  // Tone
  float frequency = 440.f;             // Tone: Hz at the start
  float endFrequency = 0.f;            // Tone: Hz at the end for a sweep; 0 keeps `frequency`

  NoiseColour colour = NoiseColour::White;  // Noise
  uint32_t seed = 1;                        // Noise: the same seed gives the same samples

  Envelope envelope;

  float tempo = 120.f;              // Music: beats per minute
  std::vector<MusicVoice> voices;   // Music: played together; the longest sets the duration
};

// The seconds a music clip's longest voice lasts at its tempo (0 for no notes).
float musicDuration(const AudioClipDesc& clip);

}  // namespace engine
