#pragma once
// CannonDeath: what the player sees when a stone reaches the cannon. On PlayerDied the screen
// flashes (a light veil over the world, under the screens, fading out), the camera shakes
// about where it stands and comes back to it, and debris bursts from the cannon. Nothing of
// the game's state changes: the stones, the score and the coins are the rules'.

#include "engine/core/ref.h"
#include "framework/core/base.h"

namespace engine {
class ParticleEffect;
}

namespace Quarrix {

class Player;

class CannonDeath : public Orlix::Core::Base {
 public:
  // --- editor fields; an empty one leaves its part out
  engine::Ref<Player> _player;
  engine::Ref<Orlix::Core::Base> _flash;   // a UI graphic over the screen, clear until a death
  engine::Ref<Orlix::Core::Base> _camera;  // the main camera's
  engine::Ref<engine::ParticleEffect> _debris;
  float _shake = 0.22f;  // the shake's first swing, in world units

  void onCreate() override;
  void onDestroy() override;
  virtual void OnPlayerDied();
};

}  // namespace Quarrix
