#pragma once
// BackControl: the on-screen way back to the launcher where there is no back key (a touch
// screen, the page). It is a screen-space canvas "BackControl", kept across scene loads and
// drawn over every game's canvas, with one button "Button" at the left edge near the top; a
// click does what the back key does (goBack). The button is shown while a
// game is open and hidden on the launcher.
//
// Its place follows the games' layout, which is a 1080 x 1920 frame scaled as their canvases
// are and centred on the screen: on a screen taller than 9:16 a band is left above the frame.
// Where that band holds the button with a margin, the button sits in its middle; else it sits
// in the frame, 320 units from its top (below the battle's top bar and the menu's title), 16
// from the left edge. In screen pixels from the top-left corner:
//
//   x 16..120, y 320..424     on 1080 x 1920 (9:16)
//   x 18..133, y 463..578     on 1080 x 2340 (9:19.5)
//   x 19..141, y 36..158      on 1080 x 2640 (9:22)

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
  // The button's rectangle in canvas units: left edge, top edge in the frame, width and height,
  // and the margin it keeps in the band above the frame.
  static constexpr float kLeft = 16.f, kTop = 320.f, kSize = 104.f, kBandMargin = 16.f;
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

  // Its top edge in canvas units for a canvas of this height (the frame is 1920 units).
  static float topFor(float canvasHeight);

  void onCreate() override;
  void onDestroy() override;
  void onUpdate() override;

 private:
  void follow();
  int sceneLoaded_ = 0;
};

void registerBackControl(engine::Registry& registry);

}  // namespace arcade
