#pragma once
// ParticleEffect: a burst or stream of puffs (sparks, smoke, explosions) the front end draws.
// Nothing is simulated here; the effect keeps its playing state and time so the front end can
// draw each puff from the emission settings: puffs are emitted for `duration` seconds
// (forever with `loop`) and each lives `startLifetime` seconds, so a finished, non-looping
// effect stays playing until its last puff has faded.
//
// play() on a playing effect changes nothing (it does not restart); stop() ends it at once and
// clears its puffs. Disabling the component or deactivating its object stops it; with
// playOnAwake it starts each time it is enabled. Time runs on the scaled clock unless
// useUnscaledTime is set.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class ParticleEffect : public Component {
 public:
  // Emission settings (scene-file fields).
  float duration = 1.f;
  bool loop = false;
  bool playOnAwake = true;
  bool useUnscaledTime = false;
  float startLifetime = 1.f;
  float startSpeed = 5.f;
  float startSize = 0.3f;
  Color startColor = Color::white();
  float emissionRate = 10.f;  // puffs per second while emitting
  int burstCount = 0;         // puffs emitted at once when playing starts
  int maxParticles = 1000;

  void play();
  void stop();
  // Emitting, or puffs still alive.
  bool isPlaying() const { return playing_; }
  // Puffs are still being emitted.
  bool isEmitting() const;
  // Seconds since play() (it keeps growing past the duration while puffs fade).
  float time() const { return elapsed_; }
  // How many times play() started the effect, so the front end can tell a new burst.
  int playCount() const { return playCount_; }

  void onEnable() override;
  void onDisable() override;
  void onUpdate() override;

 private:
  bool playing_ = false;
  float elapsed_ = 0.f;
  int playCount_ = 0;
};

}  // namespace engine
