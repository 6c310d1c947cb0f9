#pragma once
// Clickber_Camera: a tap on a tower starts that tower's extra move. In the frame the primary
// pointer goes down it casts a ray from the main camera through the pointer, up to 100 units,
// skipping the layer that ignores rays, and starts extra move on the first tower type found
// on the object hit, in the order Playershoot2, playershoot3, playershoot4, PlayerShoot.

#include <string>

#include "engine/core/component.h"

class PlayerShoot;
class Playershoot2;
class playershoot3;
class playershoot4;

class Clickber_Camera : public engine::Component {
 public:
  std::string goo;  // name of the last tower selected

  void onUpdate() override;

 private:
  engine::Ref<Playershoot2> def1;
  engine::Ref<playershoot3> def2;
  engine::Ref<PlayerShoot> def3;
  engine::Ref<playershoot4> def4;
};
