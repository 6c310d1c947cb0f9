#pragma once
// GameManager: a battle panel controller (not the scene object of that name). Speed and power
// upgrade buttons paid from the controller's in-memory balance — the controller restores the
// stored balance in its next frame, so these purchases cost nothing lasting —, a delayed start
// animation, a win display while its enemy list is empty, and buttons that fire the player
// tower once, reopen the battle or erase the store.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine
class CoinsManager;
class PlayerShoot;

class GameManager : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> win;
  engine::Ref<CoinsManager> manager;
  int levelElement = 0;
  std::vector<engine::Ref<engine::SceneObject>> Speedbuttons;  // tagged "bb", one per step
  std::vector<engine::Ref<engine::SceneObject>> Powerbuttons;  // tagged "pp", one per step
  std::vector<engine::Ref<engine::SceneObject>> enemys;
  std::vector<int> powercost;
  std::vector<engine::Ref<engine::SceneObject>> Levels;
  int speedcost = 10;
  engine::Ref<engine::Text> Textinfo;
  engine::Ref<engine::Text> levelnumber;  // "level number"
  int indexSpeed = 0;
  int indexPower = 0;
  engine::Ref<PlayerShoot> Pshoot;
  engine::Ref<engine::SceneObject> panelshop;
  engine::Ref<engine::SceneObject> panelwin;
  engine::Ref<engine::Animator> anim;   // of panelshop
  engine::Ref<engine::Animator> anim1;  // of panelwin

  // A power step past the end of `powercost` is refused like an unaffordable one.
  void nextSpeed();
  void nextPower();
  void startgame();
  void firrre();
  void nextLevel();
  void again();
  void reest();
  void activaterig();

  void onStart() override;
  void onUpdate() override;
};
