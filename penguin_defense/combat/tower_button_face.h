#pragma once
// TowerButtonFace: what a tower's upgrade button shows around its price. The tower's picture
// takes the colour of the model the tower shows now (a level bought changes both at once), and
// the upgrade arrow and the price's coin show only while another level can be bought: at the
// last level the price label says "MAX" on its own. It only draws; the tower keeps its rules.

#include <string>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace engine {
class Image;
}
class DefenderTower;

class TowerButtonFace : public engine::Component {
 public:
  engine::Ref<DefenderTower> tower;
  engine::Ref<engine::Image> picture;
  engine::Ref<engine::SceneObject> arrow;
  engine::Ref<engine::SceneObject> coin;
  // The part of a tower model whose colour the picture takes, by its path under the model.
  std::string part = "Parts/Body";

  void onUpdate() override;
};
