#pragma once
// BackControl: the on-screen way back to the launcher where there is no back key (a touch
// screen, the page). It is a screen-space canvas "BackControl", kept across scene loads and
// drawn over every game's canvas, with one button "Button" in the top-left corner below the
// games' top bands; a click does what the back key does (goBack). The button is shown while a
// game is open and hidden on the launcher.
//
// Its place, in the 1080 x 1920 reference the games are laid out at (scaled as their canvases
// are, so it moves with their top-anchored interface on a taller screen):
//
//   x 16..120, y 196..300 from the top-left corner     on 1080 x 1920
//   x 19..141, y 230..352                               on 1080 x 2640 (9:22)

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Application;
class Registry;
class SceneObject;
}  // namespace engine

namespace arcade {

class BackControl : public engine::Component {
 public:
  // The control's rectangle in the reference layout: left and top edges, width and height.
  static constexpr float kLeft = 16.f, kTop = 196.f, kSize = 104.f;
  static constexpr int kSortingOrder = 100;  // above every canvas of both games
  static constexpr const char* kObjectName = "BackControl";
  static constexpr const char* kButtonPath = "BackControl/Button";

  // Puts the control on the application (once: later calls find the same one) and returns it.
  // Call it once the first scene is open.
  static BackControl& show(engine::Application& app);
  // The control, when shown once.
  static BackControl* find(engine::Application& app);

  // Whether its button is on the screen now (a game is open).
  bool buttonShown() const;
  engine::SceneObject& button() const;

  void onCreate() override;
  void onDestroy() override;

 private:
  void follow();
  int sceneLoaded_ = 0;
};

void registerBackControl(engine::Registry& registry);

}  // namespace arcade
