#pragma once
// Sequence: the caller's handle to a chain of steps (tweens, waits, calls) played one after
// another by a Tweens service. Same handle rules as Tween: stale handles do nothing.

#include <cstdint>
#include <string_view>

#include "engine/core/ref.h"
#include "engine/tween/callback.h"
#include "engine/tween/loop_type.h"
#include "engine/tween/tween.h"

namespace engine::tween {

class Tweens;

class Sequence {
 public:
  Sequence() = default;

  // Building. Steps can be added until the sequence's first update; later appends are ignored.
  // The tween joins the sequence (it stops being a top-level tween) and reads its start value
  // when its step begins, the first time only: later runs of the sequence reuse it. A tween
  // that started or already belongs to a sequence is not taken.
  Sequence& append(Tween tween);
  // Moves the steps of another, not yet started sequence to the end of this one; its
  // completion callback becomes a call step after them, its own loops are dropped (it plays
  // once) and it ceases to exist as a sequence of its own: its handle goes stale and its kill
  // callback fires at once.
  Sequence& append(Sequence other);
  Sequence& appendWait(float seconds);
  // A call step takes no time. It fires on forward runs only (not on the way back of a yoyo).
  Sequence& appendCall(Callback call);

  // count runs of the whole chain (kLoopForever: until killed). Yoyo plays the chain backwards
  // on odd runs; Incremental moves every tween on by its own change each run.
  Sequence& setLoops(int count, LoopType type = LoopType::Restart);
  Sequence& setId(std::string_view id);
  Sequence& setUnscaledTime(bool unscaled = true);
  // Ties the sequence to an owner, as Tween::linkTo: once the owner is destroyed the sequence
  // ends without running any callback (its steps' included).
  Sequence& linkTo(const Trackable& owner);
  Sequence& onComplete(Callback callback);
  // Fires once whenever the sequence goes away (end, kill, a dead target in a step).
  Sequence& onKill(Callback callback);

  void pause();
  void play();
  // complete = true: plays the rest of the current run at once (its calls fire, its tweens
  // complete), jumps through the remaining runs (no calls) to the end state of the last one
  // (a forever sequence stops at the end of the current run), then onComplete and onKill fire.
  void kill(bool complete = false);

  bool isAlive() const;
  bool isPaused() const;
  bool isPlaying() const { return isAlive() && !isPaused(); }
  // Length of one run in seconds as the steps stand now.
  float duration() const;
  std::string_view id() const;

  bool operator==(const Sequence& o) const { return index_ == o.index_ && generation_ == o.generation_ && owner_ == o.owner_; }

 private:
  friend class Tweens;
  Sequence(Tweens* owner, uint32_t index, uint32_t generation);
  Tweens* service() const { return owner_.get(); }

  Ref<Tweens> owner_;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace engine::tween
