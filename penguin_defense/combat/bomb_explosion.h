#pragma once
// BombExploision: the mine. Three seconds after it appears — or at once when a projectile
// strikes it — it flings every rigid body within its radius away and removes each one a
// second later. Exploding neither removes the mine nor cancels its timer, so a mine struck
// early goes off once more at three seconds if it is still there.

#include "engine/core/component.h"

class BombExploision : public engine::Component {
 public:
  float power = 10.f;
  float raduis = 5.f;   // world units
  float upforce = 1.f;  // how far below the mine the push appears to come from

  void onStart() override;
  void dotonate();
};
