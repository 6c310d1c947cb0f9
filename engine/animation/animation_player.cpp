/*
 * Plays one named clip at a time by keeping an index into `clips` and an elapsed time. play() only
 * sets this state; the pose is written by the next animate().
 */
#include "engine/animation/animation_player.h"

#include "engine/core/application.h"

namespace engine {

bool AnimationPlayer::play() {
  if (clip.empty()) {
    app().log().error("AnimationPlayer on '" + object().path() + "' has no default clip to play");
    return false;
  }
  return play(clip);
}

bool AnimationPlayer::play(const std::string& name) {
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == name) {
      playing_ = static_cast<int>(i);
      time_ = 0.f;
      fresh_ = true;
      return true;
    }
  app().log().error("AnimationPlayer on '" + object().path() + "' has no clip \"" + name + "\"");
  return false;
}

bool AnimationPlayer::isPlaying(std::string_view name) const {
  const AnimationClip* c = current();
  return c && c->name == name;
}

const AnimationClip* AnimationPlayer::current() const {
  return playing_ >= 0 && static_cast<size_t>(playing_) < clips.size() ? &clips[static_cast<size_t>(playing_)] : nullptr;
}

void AnimationPlayer::animate(float dt) {
  const AnimationClip* c = current();
  if (!c) {
    playing_ = -1;  // the clip list changed under a playing clip
    return;
  }
  // The first evaluation after play() skips dt, so the clip shows its pose at time 0.
  if (!fresh_) time_ += dt;
  fresh_ = false;
  c->apply(object(), c->wrap(time_));
  // Tested after apply(), so the end pose is written before stopping: with length 1 and time 1.03,
  // wrap() has clamped to 1.
  if (!c->loop && time_ >= c->length()) playing_ = -1;
}

void AnimationPlayer::onEnable() {
  AnimatedComponent::onEnable();
  if (playAutomatically && !clip.empty()) play(clip);
}

}  // namespace engine
