#pragma once
// AnimationPlayer: the simple clip player — a list of named clips, one of which plays at a
// time. play() starts a clip from its beginning; a clip that does not loop stops by itself
// once its length has passed, holding its last pose. Evaluated by the AnimationSystem.
// With playAutomatically, the default clip starts each time the player is enabled.

#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animation_system.h"

namespace engine {

class AnimationPlayer : public AnimatedComponent {
 public:
  std::vector<AnimationClip> clips;
  std::string clip;  // the default clip's name
  bool playAutomatically = true;

  // Plays the default clip. Returns false, logging why, when there is none to play.
  bool play();
  // Returns false (and logs an error) when no clip has that name.
  bool play(const std::string& name);
  // For callback lists, which call methods returning nothing.
  void playNamed(const std::string& name) { play(name); }
  void stop() { playing_ = -1; }
  bool isPlaying() const { return playing_ >= 0; }
  bool isPlaying(std::string_view name) const;
  // The clip playing now; nullptr when stopped.
  const AnimationClip* current() const;
  float time() const { return time_; }

  void animate(float dt) override;
  void onEnable() override;

 private:
  int playing_ = -1;
  float time_ = 0.f;
  bool fresh_ = false;  // started since the last evaluation: show its first pose
};

}  // namespace engine
