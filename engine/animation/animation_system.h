#pragma once
// The animation service: evaluates every enabled Animator and AnimationPlayer once per frame
// at the frame's tweens stage — after the updates, routines and delayed calls, so parameters
// set by game code in a frame show in that frame's pose — on scaled frame time. Relative to
// tweens it runs in the order the two services were added.
//
// The list of animated components: one added while the list is walked is first evaluated in
// the next frame; one removed during the walk is skipped from then on and dropped after it.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/system.h"

namespace engine {

// A component the animation service evaluates: it joins the service while enabled.
class AnimatedComponent : public Component {
 public:
  // Advances by dt seconds of scaled time and writes the pose.
  virtual void animate(float dt) = 0;

  void onEnable() override;
  void onDisable() override;

 private:
  void join();
  void leave();
};

class AnimationSystem : public System {
 public:
  void add(AnimatedComponent& c);
  void remove(AnimatedComponent& c);
  size_t size() const { return entries_.size(); }

  // Evaluates everything once with the frame's scaled time.
  void animateAll(float dt);
  void onTweens(Application& app) override;

 private:
  std::vector<Ref<AnimatedComponent>> entries_;
  bool walking_ = false;
  bool holes_ = false;
};

// Adds the animation service; returns it.
AnimationSystem& installAnimation(Application& app);

}  // namespace engine
