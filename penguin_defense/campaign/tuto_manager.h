#pragma once
// tuto_manager: the tutorial script. With 1000 coins in hand it fires the three extra weapons,
// buys one tower level and hands the principal shooter back to its first fire point, on timed
// delayed calls, then removes its timeline.

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

class Extraweapon;
class PlayerShoot;

class tuto_manager : public engine::Component {
 public:
  engine::Ref<Extraweapon> extrawepo;   // on "Extra Weapon"
  engine::Ref<PlayerShoot> playershoo;  // on "PLAYER DEF P6"
  engine::Ref<engine::SceneObject> timeline;

  void activethunder();
  void activate_barage();
  void active_mine();
  void upgrade();
  void activate_player();

  void onStart() override;
};
