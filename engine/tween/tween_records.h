#pragma once
// Storage of the Tweens service (private to it): slots for tweens and sequences, reused with a
// new generation each time, so handles can tell a stale slot from a live one.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/tween/callback.h"
#include "engine/tween/ease.h"
#include "engine/tween/loop_type.h"
#include "engine/tween/value_ops.h"

namespace engine::tween::detail {

enum class SlotState : uint8_t { Free, Alive, Dying };

// What the per-frame walk reads, kept small; callbacks and ids live in TweenExtra.
struct TweenRecord {
  uint32_t generation = 1;
  SlotState state = SlotState::Free;
  bool paused = false;
  bool unscaled = false;
  bool started = false;  // start value read
  bool owned = false;    // a step of a sequence
  Ease ease = Ease::Linear;
  LoopType loopType = LoopType::Restart;
  int32_t loops = 1;  // runs; kLoopForever
  int32_t loop = 0;   // current run
  float duration = 0;
  float time = 0;  // within the current run
  void* target = nullptr;
  LifeToken* token = nullptr;  // retained while the slot is alive
  LifeToken* link = nullptr;   // the owner's, retained while the slot is alive; may be null
  const ValueOps* ops = nullptr;
  Box start, end;
};

struct TweenExtra {
  Callback onComplete, onKill;
  const Trackable* owner = nullptr;  // what link belongs to (for failure reports)
  std::string id;
  std::unique_ptr<TextState> text;  // text tweens; kept for the slot's next text tween
};

enum class StepKind : uint8_t { Tween, Wait, Call };

struct Step {
  StepKind kind = StepKind::Wait;
  uint32_t index = 0, generation = 0;  // the tween of a Tween step
  float duration = 0;
  float offset = 0;  // from the start of the run, set when the sequence starts
  Callback call;
};

struct SequenceRecord {
  uint32_t generation = 1;
  SlotState state = SlotState::Free;
  bool paused = false;
  bool unscaled = false;
  bool started = false;
  LoopType loopType = LoopType::Restart;
  int32_t loops = 1;
  int32_t loop = 0;
  float position = 0;  // progress in the current run, 0..length
  float length = 0;
  uint32_t cursor = 0;  // steps of the current run already finished
  std::vector<Step> steps;
  Callback onComplete, onKill;
  std::string id;
  LifeToken* link = nullptr;  // as TweenRecord::link
  const Trackable* owner = nullptr;
};

// One top-level tween or sequence, in creation order.
struct Entry {
  uint32_t index;
  uint32_t generation;
  bool sequence;
};

}  // namespace engine::tween::detail
