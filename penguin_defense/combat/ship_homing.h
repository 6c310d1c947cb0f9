#pragma once
// shipmovee: once switched on (an enemy's first "Die" contact does it), turns the enemy slowly
// towards the nearest active object tagged "defend" and moves it forward 1 unit per second,
// on top of whatever velocity its rigid body has.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

class HomingTargets;

class shipmovee : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> defenseur;            // the current target
  std::vector<engine::Ref<engine::SceneObject>> defenseurs;  // every "defend" object this frame
  std::vector<engine::SceneObject*> tagged_;                  // kept for the lookup, so frames allocate nothing

  void onUpdate() override;
  // Picks the nearest defender (the first found on a tie) and steps towards it.
  void FindCloset();

 private:
  HomingTargets* targets_ = nullptr;  // the application's, found on first use
};
