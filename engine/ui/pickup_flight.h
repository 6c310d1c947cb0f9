#pragma once
// PickupFlight: pictures that fly from where something was earned to its counter on a screen
// canvas (a coin to the coin count). The flying pictures are the FlyingPicture objects below
// this one in the scene, inactive until a flight takes one, so a flight creates nothing; with
// every picture in the air the oldest lands at once and flies again. A picture arrives after
// `flightTime` seconds, on an arc, on the `target` object (the counter's icon), which then
// gives a short pop (a pop already running is not restarted).
//
// Presentation only: what is counted and stored is the game's business, and the counter shows
// its number as the game sets it.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"

namespace engine {

// One flying picture. Its place is a point of its arc, worked out again at every step so that
// a target still moving (a counter sliding in) is met where it is.
class FlyingPicture : public Component {
 public:
  // Starts the arc at `from` (world units of the canvas: its pixels) towards the target.
  void aim(const Vec3& from, const Ref<SceneObject>& target);
  float progress() const { return progress_; }
  // 0 at the start, 1 on the target.
  void setProgress(float t);

  tween::Tween flight, shrink;

 private:
  Vec3 from_{0.f};
  Ref<SceneObject> target_;
  float progress_ = 0.f;
};

class PickupFlight : public Component {
 public:
  Ref<SceneObject> target;  // where pictures land: the counter's picture
  float flightTime = 0.6f;
  float landingPop = 1.3f;  // the target's scale, relative to its own, at the height of its pop

  // A picture from a world position seen through the main camera; from the middle of the
  // screen without one.
  void launchFromWorld(const Vec3& world);
  // A picture from a screen point, in pixels from the bottom-left corner.
  void launchFromScreen(Vec2 screen);
  // Pictures in the air now.
  int flying() const;
  // How many pictures have landed since the scene started.
  int landed() const { return landed_; }

  void onStart() override;

 private:
  void land(FlyingPicture& picture);

  std::vector<Ref<FlyingPicture>> pictures_;
  size_t next_ = 0;
  int landed_ = 0;
  Vec3 targetScale_{1.f};
  tween::Tween pop_;
};

}  // namespace engine
