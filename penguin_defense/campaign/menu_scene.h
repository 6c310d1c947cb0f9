#pragma once
// MenuScene: fades the menu's cover out over its first two seconds and slides the menu
// container between its three pages (0 centre, 1 one page width left, 2 one page width right),
// moving the menu camera to the matching pose. The page is not stored: the last navigation
// sets both targets and both movements converge on them.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"

namespace engine {
class CanvasGroup;
}
class MenuCamera;

class MenuScene : public engine::Component {
 public:
  engine::Ref<engine::CanvasGroup> fadeGroupe;  // the first group fade of the scene
  float fadeINspeed = 0.5f;                      // alpha per second
  engine::Vec3 DesiredMenuPostion{0.f};
  engine::Ref<engine::SceneObject> menucontainer;  // a rectangle
  engine::Ref<MenuCamera> menuCam;  // the first MenuCamera of the scene

  static constexpr float kPageWidth = 2160.f;
  static constexpr float kShare = 0.2f;  // of the remaining way, per frame

  void OnThematique();
  void OnHelp();
  void Onback();

  void onStart() override;
  void onUpdate() override;

 private:
  void navigateto(int menuIndex);
};
