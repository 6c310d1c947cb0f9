#pragma once
// Tween: the caller's handle to one tween of a Tweens service. A handle is a weak name
// (slot and generation): once the tween has ended or been killed, or the service is gone,
// every call on it does nothing and the queries answer "not alive". Copy it freely.

#include <cstdint>
#include <string_view>

#include "engine/core/ref.h"
#include "engine/tween/callback.h"
#include "engine/tween/ease.h"
#include "engine/tween/loop_type.h"

namespace engine::tween {

class Tweens;
class Sequence;

class Tween {
 public:
  Tween() = default;

  // Set-up; meant for before the first update, but allowed while it runs. Each returns *this.
  Tween& setEase(Ease ease);
  // count runs (kLoopForever: until killed; 0 or 1: once). Inside a sequence a forever loop
  // counts as one run and Incremental runs as Restart.
  Tween& setLoops(int count, LoopType type = LoopType::Restart);
  Tween& setId(std::string_view id);
  // Advance on unscaled frame time (ignores the time scale). Top-level tweens only.
  Tween& setUnscaledTime(bool unscaled = true);
  // Ties the tween to an owner (a component or scene object): once the owner is destroyed the
  // tween ends the next time the service looks at it, and none of its callbacks runs again.
  Tween& linkTo(const Trackable& owner);
  // Fires once when the tween reaches its end, or on kill(true). Not when its target died.
  Tween& onComplete(Callback callback);
  // Fires once whenever the tween goes away: normal end (after onComplete), kill, kill with
  // completion, a dead target, the end of the sequence that owns it.
  Tween& onKill(Callback callback);

  // Control of a top-level tween; ignored for a tween inside a sequence (control the
  // sequence instead).
  void pause();
  void play();
  // complete = true: the target takes the end state of the last run (read start first if the
  // tween never started), then onComplete and onKill fire. Otherwise only onKill fires.
  void kill(bool complete = false);

  bool isAlive() const;
  bool isPaused() const;
  bool isPlaying() const { return isAlive() && !isPaused(); }
  bool inSequence() const;
  // Duration of one run in seconds; 0 for a stale handle.
  float duration() const;
  // Empty when stale or unset. The view lives until the id changes or the tween goes away.
  std::string_view id() const;

  // Same tween (or both stale in the same slot and generation).
  bool operator==(const Tween& o) const { return index_ == o.index_ && generation_ == o.generation_ && owner_ == o.owner_; }

 private:
  friend class Tweens;
  friend class Sequence;
  Tween(Tweens* owner, uint32_t index, uint32_t generation);
  Tweens* service() const { return owner_.get(); }

  Ref<Tweens> owner_;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace engine::tween
