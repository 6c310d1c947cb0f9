#pragma once
// gameOvermanager: the lose zone, a trigger volume. The first enemy that enters it silences
// the player tower, plays the lose animation and shows its message; the zone then removes
// itself. The battle goes on: only the penguin's health shows the lose panel.

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace engine {
class Animator;
}
class PlayerShoot;

class gameOvermanager : public engine::Component {
 public:
  engine::Ref<engine::Animator> anim;  // the animator of `lose`
  engine::Ref<engine::SceneObject> lose;
  engine::Ref<engine::SceneObject> looose;
  engine::Ref<PlayerShoot> Pshoot;  // the tower of the object tagged "Player"

  void onStart() override;
  void onTriggerEnter3D(engine::Collider3D& other) override;
};
