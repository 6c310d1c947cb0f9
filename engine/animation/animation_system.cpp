/*
 * Keeps the list of enabled animated components and evaluates them in the order they joined.
 * Components join in onEnable and leave in onDisable; removal blanks the entry, and blank entries
 * are erased only outside a walk.
 */
#include "engine/animation/animation_system.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/application.h"

namespace engine {

void AnimatedComponent::join() {
  AnimationSystem* s = app().find<AnimationSystem>();
  if (!s) throw std::logic_error(typeName() + " on '" + object().path() + "' needs the animation service (installAnimation)");
  s->add(*this);
}

void AnimatedComponent::leave() {
  // Unlike join(), a missing service is no error here, as there is then no list to leave.
  if (AnimationSystem* s = app().find<AnimationSystem>()) s->remove(*this);
}

void AnimatedComponent::onEnable() { join(); }
void AnimatedComponent::onDisable() { leave(); }

void AnimationSystem::add(AnimatedComponent& c) {
  // A second entry would advance the component by dt twice a frame.
  for (const auto& e : entries_)
    if (e.get() == &c) return;
  entries_.emplace_back(c);
}

void AnimationSystem::remove(AnimatedComponent& c) {
  for (auto& e : entries_)
    if (e.rawUnchecked() == &c) {
      e.reset();
      holes_ = true;
    }
  // Erasing during a walk would shift later entries under animateAll()'s index and skip one, so
  // the hole waits until the walk ends.
  if (!walking_ && holes_) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& r) { return !r.alive(); }), entries_.end());
    holes_ = false;
  }
}

void AnimationSystem::animateAll(float dt) {
  walking_ = true;
  const size_t count = entries_.size();  // later additions wait for the next frame
  for (size_t i = 0; i < count; ++i) {
    // Copied: an animate() call may add entries and reallocate the list.
    Ref<AnimatedComponent> c = entries_[i];
    if (AnimatedComponent* a = c.get()) a->animate(dt);
  }
  walking_ = false;
  // The scan also finds components that died without remove() being called, which leave holes_
  // unset.
  if (holes_ || std::any_of(entries_.begin(), entries_.end(), [](const auto& r) { return !r.alive(); })) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& r) { return !r.alive(); }), entries_.end());
    holes_ = false;
  }
}

void AnimationSystem::onTweens(Application& app) { animateAll(app.time().deltaTime()); }

AnimationSystem& installAnimation(Application& app) { return app.emplace<AnimationSystem>(); }

}  // namespace engine
