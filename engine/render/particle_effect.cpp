/*
 * Runs the clock of an effect: play starts it at zero, onUpdate advances it and stop resets it.
 */
#include "engine/render/particle_effect.h"

#include <algorithm>

#include "engine/core/application.h"

namespace engine {

void ParticleEffect::play() {
  if (playing_) return;
  playing_ = true;
  elapsed_ = 0.f;
  ++playCount_;
}

void ParticleEffect::stop() {
  playing_ = false;
  elapsed_ = 0.f;
}

bool ParticleEffect::isEmitting() const { return playing_ && (loop || elapsed_ < duration); }

void ParticleEffect::onEnable() {
  if (playOnAwake) play();
}

void ParticleEffect::onDisable() { stop(); }

void ParticleEffect::onUpdate() {
  if (!playing_) return;
  const Time& t = app().time();
  elapsed_ += useUnscaledTime ? t.unscaledDeltaTime() : t.deltaTime();
  // With duration 1 and startLifetime 1, emission ends at 1 s and the effect at 2 s. A negative
  // value counts as 0.
  if (!loop && elapsed_ >= std::max(duration, 0.f) + std::max(startLifetime, 0.f)) stop();
}

}  // namespace engine
