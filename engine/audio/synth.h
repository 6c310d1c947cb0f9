#pragma once
// Renders a generated clip (tone, noise or music) to 16-bit mono PCM, for the front end's mixer and
// for tests. Pure function of the description and the rate: the same input gives the same
// samples on every run.

#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

// round(duration × sampleRate) samples. Throws std::invalid_argument for a file clip (its
// samples come from the file), a sample rate outside 1..384000 or a duration that is not
// positive and finite.
// Every clip, and every note of a music clip, fades in and out over at least 4 ms (or half its
// length) whatever its envelope says, so none begins or ends on a click.
std::vector<int16_t> renderClip(const AudioClipDesc& clip, int sampleRate);

// The envelope's gain at `t` seconds into a clip of `duration` seconds.
float envelopeGain(const Envelope& e, float t, float duration);

}  // namespace engine
