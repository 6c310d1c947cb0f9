#pragma once
// Clickber_Camera: a tap on a tower starts that tower's extra move. In the frame the primary
// pointer goes down it casts a ray from the main camera through the pointer, up to 100 units,
// skipping the layer that ignores rays, and starts extra move on the first tower type found,
// in the order Playershoot2, playershoot3, playershoot4, PlayerShoot, on the object of the
// volume hit, else on the nearest of its parents up to the owner of the volume's rigid body.

#include <string>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

class PlayerShoot;
class Playershoot2;
class playershoot3;
class playershoot4;

class Clickber_Camera : public engine::Component {
 public:
  std::string goo;  // name of the last tower selected

  void onUpdate() override;

 private:
  // Starts extra move on the first tower type on `o`; false when it carries none.
  bool select(engine::SceneObject& o);

  engine::Ref<Playershoot2> def1;
  engine::Ref<playershoot3> def2;
  engine::Ref<PlayerShoot> def3;
  engine::Ref<playershoot4> def4;
};
