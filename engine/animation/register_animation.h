#pragma once
// Scene-file names and fields of the animation components.
//   Animator:        controller (see animator_controller.h), speed, keepStateOnDisable;
//                    methods SetTrigger(name), Play(state)
//   AnimationPlayer: clips (list of clips, see animation_clip.h), clip (default clip name),
//                    playAutomatically; methods Play(name), Stop

namespace engine {
class Registry;
void registerAnimation(Registry& registry);
}  // namespace engine
