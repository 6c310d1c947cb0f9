/*
 * Ties the names used in scene files to the animation components' members.
 */
#include "engine/animation/register_animation.h"

#include "engine/animation/animation_player.h"
#include "engine/animation/animator.h"
#include "engine/assets/registry.h"

namespace engine {

void registerAnimation(Registry& registry) {
  // The controller is a property rather than a plain field, so loading one goes through
  // setController with its check and runtime reset.
  registry.add<Animator>("Animator")
      .property("controller", &Animator::controller, &Animator::setController)
      .field("speed", &Animator::speed)
      .field("keepStateOnDisable", &Animator::keepStateOnDisable)
      .method("SetTrigger", &Animator::setTrigger)
      .method("Play", &Animator::play);
  // The name "Play" is bound to playNamed here.
  registry.add<AnimationPlayer>("AnimationPlayer")
      .field("clips", &AnimationPlayer::clips)
      .field("clip", &AnimationPlayer::clip)
      .field("playAutomatically", &AnimationPlayer::playAutomatically)
      .method("Play", &AnimationPlayer::playNamed)
      .method("Stop", &AnimationPlayer::stop);
}

}  // namespace engine
