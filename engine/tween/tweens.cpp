/*
 * Runs tweens and sequences out of reusable slots. Each update walks the top-level entries in
 * creation order, ends those whose target or linked owner has died and advances the rest; a
 * sequence drives the tweens it owns, so the walk skips them. Handles reach a record by index and
 * generation, and ending a record raises its generation, so old handles find nothing. Callbacks
 * may create or kill tweens in the middle of all this, which is why they are moved out of their
 * record before they fire and records are looked up again afterwards.
 */
#include "engine/tween/tweens.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

namespace engine::tween {

using detail::Entry;
using detail::SequenceRecord;
using detail::SlotState;
using detail::Step;
using detail::StepKind;
using detail::TweenExtra;
using detail::TweenRecord;

namespace {

// NaN, infinite and negative frame times become 0, so time in a run never goes backwards and one
// bad frame cannot spoil a tween's clock.
float sanitize(float dt) { return std::isfinite(dt) && dt > 0.f ? dt : 0.f; }

// The token is retained by the record, so it can still be asked after the target itself is
// destroyed; the target pointer is only tested for null here.
bool targetAlive(const TweenRecord& r) { return r.target && r.token && r.token->alive; }

}  // namespace

// ---- storage ---------------------------------------------------------------------------

Tweens::Tweens(const Settings& settings) { configure(settings); }

// Gives back the life tokens still held. No completion or kill callback fires when the service
// goes away.
Tweens::~Tweens() {
  for (TweenRecord& r : tweens_) {
    if (r.state != SlotState::Free) {
      release(r.token);
      release(r.link);
    }
    r.token = nullptr;
    r.link = nullptr;
  }
  for (SequenceRecord& s : sequences_) {
    release(s.link);
    s.link = nullptr;
  }
}

// Only ever grows the storage; a smaller capacity leaves the existing slots as they are. Growing
// may move the records, so no pointer or reference to one may be kept across this call.
void Tweens::configure(const Settings& settings) {
  settings_ = settings;
  if (tweens_.size() < settings.tweenCapacity) {
    const std::size_t old = tweens_.size();
    tweens_.reserve(settings.tweenCapacity);
    extras_.reserve(settings.tweenCapacity);
    freeTweens_.reserve(settings.tweenCapacity);
    tweens_.resize(settings.tweenCapacity);
    extras_.resize(settings.tweenCapacity);
    // Free slots are taken from the back: push the new ones highest first.
    std::vector<uint32_t> fresh;
    // Growing from 0 to 4 pushes 3, 2, 1, 0, so slot 0 is handed out first. Inserting at the front
    // of the free list keeps slots that were already free ahead of the new ones.
    for (std::size_t i = settings.tweenCapacity; i-- > old;) fresh.push_back(static_cast<uint32_t>(i));
    freeTweens_.insert(freeTweens_.begin(), fresh.begin(), fresh.end());
  }
  if (sequences_.size() < settings.sequenceCapacity) {
    const std::size_t old = sequences_.size();
    sequences_.reserve(settings.sequenceCapacity);
    freeSequences_.reserve(settings.sequenceCapacity);
    sequences_.resize(settings.sequenceCapacity);
    std::vector<uint32_t> fresh;
    for (std::size_t i = settings.sequenceCapacity; i-- > old;) fresh.push_back(static_cast<uint32_t>(i));
    freeSequences_.insert(freeSequences_.begin(), fresh.begin(), fresh.end());
  }
  for (SequenceRecord& s : sequences_) s.steps.reserve(settings.stepsPerSequence);
  entries_.reserve(settings.tweenCapacity + settings.sequenceCapacity);
}

// The one gate from a handle to its record. A freed and reused slot fails on the generation, and a
// free or dying one fails on the state. The pointer holds only until the storage grows, so look it
// up again after running a callback.
TweenRecord* Tweens::tweenAt(uint32_t index, uint32_t generation) {
  if (index >= tweens_.size()) return nullptr;
  TweenRecord& r = tweens_[index];
  return r.generation == generation && r.state == SlotState::Alive ? &r : nullptr;
}
const TweenRecord* Tweens::tweenAt(uint32_t index, uint32_t generation) const {
  return const_cast<Tweens*>(this)->tweenAt(index, generation);
}
SequenceRecord* Tweens::sequenceAt(uint32_t index, uint32_t generation) {
  if (index >= sequences_.size()) return nullptr;
  SequenceRecord& s = sequences_[index];
  return s.generation == generation && s.state == SlotState::Alive ? &s : nullptr;
}
const SequenceRecord* Tweens::sequenceAt(uint32_t index, uint32_t generation) const {
  return const_cast<Tweens*>(this)->sequenceAt(index, generation);
}

// A tween taken into a sequence counts as gone here, although its record is alive: its top-level
// entry must be dropped so that only the sequence advances it.
bool Tweens::entryAlive(const Entry& e) const {
  if (e.sequence) return sequenceAt(e.index, e.generation) != nullptr;
  const TweenRecord* r = tweenAt(e.index, e.generation);
  return r && !r->owned;
}

void Tweens::compact() {
  if (!stale_) return;
  // remove_if keeps the order of what remains, so entries stay in creation order.
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [this](const Entry& e) { return !entryAlive(e); }),
                 entries_.end());
  stale_ = false;
}

void Tweens::addEntry(uint32_t index, uint32_t generation, bool sequence) {
  // A full list is cleared of stale entries before it is allowed to grow. During the walk that
  // must wait, because removing entries would shift those the walk has yet to visit.
  if (!walking_ && entries_.size() == entries_.capacity()) compact();
  entries_.push_back({index, generation, sequence});
}

// Takes the most recently freed slot, or adds one. Callbacks and id need no reset because endTween
// has emptied them; the text state is left for the slot's next tween. The start value is not read
// here but in beginTween, at the first update or sequence step.
Tween Tweens::make(void* target, LifeToken* token, const detail::ValueOps* ops, const detail::Box& end,
                   float duration) {
  uint32_t i;
  if (freeTweens_.empty()) {
    i = static_cast<uint32_t>(tweens_.size());
    tweens_.emplace_back();
    // Extras run parallel to the records under the same index, so both must grow together.
    extras_.emplace_back();
  } else {
    i = freeTweens_.back();
    freeTweens_.pop_back();
  }
  TweenRecord& r = tweens_[i];
  r.state = SlotState::Alive;
  r.paused = false;
  r.unscaled = settings_.defaultUnscaled;
  r.started = false;
  r.owned = false;
  r.ease = settings_.defaultEase;
  r.loopType = LoopType::Restart;
  r.loops = 1;
  r.loop = 0;
  // A NaN, infinite or negative duration becomes 0, which later code treats as "done at once".
  r.duration = std::isfinite(duration) && duration > 0.f ? duration : 0.f;
  r.time = 0;
  r.target = target;
  r.token = target ? token : nullptr;
  retain(r.token);
  r.link = nullptr;
  extras_[i].owner = nullptr;
  r.ops = ops;
  r.start = {};
  r.end = end;
  ++aliveTweens_;
  addEntry(i, r.generation, false);
  return Tween(this, i, r.generation);
}

// Like make(), but the steps, callbacks and id were emptied by endSequence. The step vector keeps
// its memory when cleared, so a reused slot can take steps without allocating.
Sequence Tweens::sequence() {
  uint32_t i;
  if (freeSequences_.empty()) {
    i = static_cast<uint32_t>(sequences_.size());
    sequences_.emplace_back();
    sequences_.back().steps.reserve(settings_.stepsPerSequence);
  } else {
    i = freeSequences_.back();
    freeSequences_.pop_back();
  }
  SequenceRecord& s = sequences_[i];
  s.state = SlotState::Alive;
  s.paused = false;
  s.unscaled = settings_.defaultUnscaled;
  s.started = false;
  s.loopType = LoopType::Restart;
  s.loops = 1;
  s.loop = 0;
  s.position = 0;
  s.length = 0;
  s.cursor = 0;
  s.link = nullptr;
  s.owner = nullptr;
  ++aliveSequences_;
  addEntry(i, s.generation, true);
  return Sequence(this, i, s.generation);
}

// ---- tweens ----------------------------------------------------------------------------

void Tweens::beginTween(TweenRecord& r, TweenExtra& x) {
  r.ops->begin(r.target, r.start, r.end, x.text.get());
  r.started = true;
}

// Writes the value for one moment of one run. With no duration the ratio is 1, which avoids
// dividing by zero. On odd Yoyo runs the ratio is flipped before easing: a quarter into run 1 is
// eased as 0.75.
void Tweens::sample(TweenRecord& r, uint32_t index, int32_t loop, float time) {
  float ratio = r.duration > 0.f ? time / r.duration : 1.f;
  ratio = std::clamp(ratio, 0.f, 1.f);
  if (r.loopType == LoopType::Yoyo && (loop & 1)) ratio = 1.f - ratio;  // the same curve, back in time
  r.ops->write(r.target, r.start, r.end, evaluate(r.ease, ratio), extras_[index].text.get());
}

// Passes the last run's number because its parity matters to Yoyo: with 2 runs the last is run 1,
// so the target finishes on its start value. A forever tween has no last run and uses the current
// one.
void Tweens::sampleEnd(TweenRecord& r, uint32_t index) {
  const int32_t last = r.loops < 0 ? r.loop : std::max(r.loops - 1, 0);
  sample(r, index, last, r.duration);
}

// A forever tween counts as one run, or the steps after it would never be reached. A 2 second
// tween with 3 runs takes 6 seconds.
float Tweens::stepLength(const TweenRecord& r) const {
  return r.duration * static_cast<float>(r.loops < 1 ? 1 : r.loops);
}

// t: time since the tween's step began, 0..stepLength. Incremental runs as Restart here: a
// sequence may run its steps again and backwards, so a tween inside keeps fixed ends.
void Tweens::sampleInStep(TweenRecord& r, uint32_t index, float t) {
  const int32_t runs = r.loops < 1 ? 1 : r.loops;
  if (r.duration <= 0.f) {
    sample(r, index, runs - 1, 0.f);
    return;
  }
  int32_t loop = static_cast<int32_t>(t / r.duration);
  // At the very end the division points one run too far. With duration 2, 3 runs and t = 6, it
  // gives 3, which is clamped to 2, leaving 6 - 4 = 2 seconds, the end of the last run.
  loop = std::clamp(loop, 0, runs - 1);
  sample(r, index, loop, t - static_cast<float>(loop) * r.duration);
}

// Moves a top-level tween on by dt, passing through as many runs as fit. With duration 1, 3 runs,
// time 0.9 and dt 1.3, time reaches 2.2, two runs are used up and run 2 is sampled at 0.2. The
// caller has already checked that target and owner are alive.
void Tweens::advanceTween(uint32_t index, float dt) {
  TweenRecord& r = tweens_[index];
  if (!r.started) beginTween(r, extras_[index]);
  // Without this exit a forever tween of no length would never leave the loop below.
  if (r.duration <= 0.f) {
    sampleEnd(r, index);
    endTween(index, true);
    return;
  }
  r.time += dt;
  while (r.time >= r.duration - kEndTolerance) {
    const bool last = r.loops >= 0 && r.loop + 1 >= r.loops;
    if (last) {
      sampleEnd(r, index);
      endTween(index, true);
      return;
    }
    // The tolerance lets a run finish slightly early, when the difference is just below zero; the
    // clamp keeps time in range.
    r.time = std::max(r.time - r.duration, 0.f);
    ++r.loop;
    // Start and end themselves move on, so sample() needs no knowledge of how many runs went
    // before.
    if (r.loopType == LoopType::Incremental) r.ops->shift(r.start, r.end);
  }
  sample(r, index, r.loop, r.time);
}

// The slot is freed (handles go stale) before any callback runs, so a callback may do
// anything, including making a tween that reuses the slot.
void Tweens::endTween(uint32_t index, bool completed, bool quiet) {
  TweenRecord& r = tweens_[index];
  TweenExtra& x = extras_[index];
  // A dead owner silences both callbacks, however the tween came to end.
  quiet = quiet || !linkAlive(r.link);
  // A callback is moved out only if it is to fire; the resets below destroy the others along with
  // what they captured.
  Callback complete = completed && !quiet ? std::move(x.onComplete) : Callback();
  Callback kill = quiet ? Callback() : std::move(x.onKill);
  x.onComplete.reset();
  x.onKill.reset();
  x.id.clear();
  const Trackable* owner = r.link ? x.owner : nullptr;
  release(r.token);
  release(r.link);
  r.token = nullptr;
  r.link = nullptr;
  r.target = nullptr;
  r.state = SlotState::Free;
  // From here on, every handle and step that names the old generation finds nothing.
  ++r.generation;
  --aliveTweens_;
  freeTweens_.push_back(index);
  stale_ = true;
  // owner is not read after its link is released: both callbacks run only while it lives.
  if (complete) fire(complete, owner, "tween completion callback");
  if (kill) fire(kill, owner, "tween kill callback");
}

// Exceptions stop here, so one throwing callback does not cut short the walk or the clean-up of a
// sequence. They go to the installed report function, or to stderr when there is none.
void Tweens::fire(Callback& cb, const Trackable* owner, const char* call) {
  try {
    cb();
    return;
  } catch (const std::exception& e) {
    if (report_) {
      report_(reportContext_, owner, call, e.what());
      return;
    }
    std::fprintf(stderr, "%s: %s\n", call, e.what());
  } catch (...) {
    if (report_) {
      report_(reportContext_, owner, call, "an exception of unknown type");
      return;
    }
    std::fprintf(stderr, "%s: an exception of unknown type\n", call);
  }
}

// Completion needs a living target and owner, since it writes to the target. Otherwise even
// kill(true) ends the tween without completing it.
void Tweens::killTween(uint32_t index, bool complete) {
  TweenRecord& r = tweens_[index];
  if (complete && targetAlive(r) && linkAlive(r.link)) {
    // The start value must be read even now: a Yoyo tween may end on it.
    if (!r.started) beginTween(r, extras_[index]);
    sampleEnd(r, index);
    endTween(index, true);
    return;
  }
  endTween(index, false);
}

// ---- sequences -------------------------------------------------------------------------

void Tweens::startSequence(SequenceRecord& s) {
  float offset = 0.f;
  for (Step& st : s.steps) {
    if (st.kind == StepKind::Tween) {
      const TweenRecord* r = tweenAt(st.index, st.generation);
      st.duration = r ? stepLength(*r) : 0.f;
    }
    st.offset = offset;
    offset += st.duration;
  }
  s.length = offset;
  s.started = true;
  s.loop = 0;
  startRun(s);
}

void Tweens::startRun(SequenceRecord& s) {
  s.position = 0.f;
  s.cursor = 0;
}

// Plays the current run of sequence `index` up to `position` (0..length), finishing every
// step it passes. Returns false when the sequence went away meanwhile (a callback killed it,
// or a step's target is dead, which ends it quietly).
bool Tweens::runSteps(uint32_t index, uint32_t generation, float position, bool fireCalls) {
  for (;;) {
    SequenceRecord* s = sequenceAt(index, generation);
    if (!s) return false;
    // Checked again for each step, because the callback of the step before may have destroyed the
    // owner.
    if (!linkAlive(s->link)) {  // its owner is gone: nothing of it runs any more
      endSequence(index, false);
      return false;
    }
    s->position = position;
    if (s->cursor >= s->steps.size()) return true;
    const bool backward = s->loopType == LoopType::Yoyo && (s->loop & 1);
    // On the way back, steps are taken from the last to the first while the cursor still counts up
    // from 0.
    const std::size_t k = backward ? s->steps.size() - 1 - s->cursor : s->cursor;
    Step& st = s->steps[k];
    // Mirrors the step on the time line. With length 7, a tween at offset 1 lasting 6 begins at 7
    // - 7 = 0 on the way back, and the wait before it at 7 - 1 = 6.
    const float begin = backward ? s->length - (st.offset + st.duration) : st.offset;
    if (position + kEndTolerance < begin) return true;
    // Several steps can finish in one call, so a long frame does not skip the steps it passes
    // over.
    const float local = position - begin;
    const bool finished = local >= st.duration - kEndTolerance;

    switch (st.kind) {
      case StepKind::Wait:
        if (!finished) return true;
        ++s->cursor;
        break;
      case StepKind::Call: {
        // The cursor moves on before the call fires: if the callback completes this sequence with
        // kill(true), that nested run carries on at the next step.
        ++s->cursor;
        if (backward || !fireCalls || !st.call) break;
        Callback call = std::move(st.call);  // the callback may end this sequence
        fire(call, s->owner, "sequence call");
        // Put back so that later runs can fire it again, but only if the sequence is still there.
        // It is looked up anew because the callback may have made the storage grow.
        if (SequenceRecord* again = sequenceAt(index, generation)) again->steps[k].call = std::move(call);
        break;
      }
      case StepKind::Tween: {
        TweenRecord* r = tweenAt(st.index, st.generation);
        // A step whose tween no longer exists is passed over and does not hold up the rest.
        if (!r) {
          ++s->cursor;
          break;
        }
        if (!targetAlive(*r) || !linkAlive(r->link)) {
          // A dead target ends the whole sequence, with kill callbacks still running. If the
          // step's own owner is gone, the sequence's kill callback is silenced too.
          endSequence(index, false, !linkAlive(r->link));
          return false;
        }
        if (!r->started) beginTween(*r, extras_[st.index]);
        // A finished step is sampled at its exact end, so the tolerance never leaves the target
        // just short of it.
        const float t = finished ? st.duration : std::clamp(local, 0.f, st.duration);
        sampleInStep(*r, st.index, backward ? st.duration - t : t);
        if (!finished) return true;
        ++s->cursor;
        if (backward) break;
        TweenExtra& x = extras_[st.index];
        if (!x.onComplete) break;
        const uint32_t ti = st.index, tg = st.generation;
        Callback done = std::move(x.onComplete);  // fires on every forward run
        fire(done, r->link ? x.owner : s->owner, "tween completion callback");
        // The callback may have ended the tween and its slot may already serve another; the
        // generation check keeps the old callback out of it.
        if (tweenAt(ti, tg)) extras_[ti].onComplete = std::move(done);
        break;
      }
    }
  }
}

// Plays on by dt and carries what is left into the next run. With length 2, position 1.5 and dt 1,
// the target is 2.5: the run is finished at 2 and the next one is played up to 0.5.
void Tweens::advanceSequence(uint32_t index, float dt) {
  SequenceRecord* s = &sequences_[index];
  const uint32_t generation = s->generation;
  if (!s->started) startSequence(*s);
  float target = s->position + dt;
  for (;;) {
    if (!runSteps(index, generation, std::min(target, s->length), true)) return;
    // Callbacks may have made more sequences and moved the storage, so the old pointer is not used
    // again.
    s = &sequences_[index];
    if (s->cursor < s->steps.size()) return;  // the run goes on next frame
    const float left = std::max(target - s->length, 0.f);
    ++s->loop;
    // Decided before the Incremental shift, so the tweens are not moved on after the last run. A
    // sequence without steps gets here on its first update.
    if (s->loops >= 0 && s->loop >= s->loops) {
      endSequence(index, true);
      return;
    }
    if (s->loopType == LoopType::Incremental) {
      for (const Step& st : s->steps) {
        if (st.kind != StepKind::Tween) continue;
        if (TweenRecord* r = tweenAt(st.index, st.generation)) r->ops->shift(r->start, r->end);
      }
    }
    startRun(*s);
    if (s->length <= kEndTolerance) return;  // a forever run of calls only: one run per frame
    target = left;
  }
}

// Ends in a fixed order: the completion callback, then the owned tweens with their kill callbacks,
// then the slot is freed, and the sequence's own kill callback comes last. Because the generation
// is raised first, a callback that kills this sequence again does nothing.
void Tweens::endSequence(uint32_t index, bool completed, bool quiet) {
  SequenceRecord& s = sequences_[index];
  s.state = SlotState::Dying;  // stale for handles and walks; the slot is not reused yet
  ++s.generation;
  --aliveSequences_;
  stale_ = true;
  quiet = quiet || !linkAlive(s.link);
  const Trackable* owner = s.link ? s.owner : nullptr;
  Callback complete = completed && !quiet ? std::move(s.onComplete) : Callback();
  Callback kill = quiet ? Callback() : std::move(s.onKill);
  s.onComplete.reset();
  s.onKill.reset();
  if (complete) fire(complete, owner, "sequence completion callback");
  // The record is indexed anew on each pass, since the callbacks fired here may add sequences and
  // move the storage.
  for (std::size_t k = 0; k < sequences_[index].steps.size(); ++k) {
    const Step& st = sequences_[index].steps[k];
    if (st.kind == StepKind::Tween && tweenAt(st.index, st.generation)) endTween(st.index, false, quiet);
  }
  SequenceRecord& again = sequences_[index];
  again.steps.clear();
  again.id.clear();
  // Asked again, because the callbacks above may have destroyed the owner, and read before the
  // token is given up.
  const bool ownerLives = linkAlive(again.link);
  release(again.link);
  again.link = nullptr;
  again.owner = nullptr;
  again.state = SlotState::Free;
  freeSequences_.push_back(index);
  if (kill && ownerLives) fire(kill, owner, "sequence kill callback");
}

// Completion plays the current run to its end with its calls, then each remaining run at full
// length. With 4 runs, killed in run 1, runs 2 and 3 still follow, so Yoyo and Incremental arrive
// at the right end state. Each runSteps may find the sequence gone, and then nothing more is done.
void Tweens::killSequence(uint32_t index, bool complete) {
  if (!complete) {
    endSequence(index, false);
    return;
  }
  SequenceRecord* s = &sequences_[index];
  const uint32_t generation = s->generation;
  if (!s->started) startSequence(*s);
  if (!runSteps(index, generation, s->length, true)) return;
  s = &sequences_[index];
  if (s->loops >= 0) {
    for (++s->loop; s->loop < s->loops; ++s->loop) {
      if (s->loopType == LoopType::Incremental) {
        for (const Step& st : s->steps) {
          if (st.kind != StepKind::Tween) continue;
          if (TweenRecord* r = tweenAt(st.index, st.generation)) r->ops->shift(r->start, r->end);
        }
      }
      startRun(*s);
      if (!runSteps(index, generation, s->length, false)) return;
      s = &sequences_[index];
    }
  }
  endSequence(index, true);
}

// ---- the walk and engine-wide control --------------------------------------------------

void Tweens::update(float scaledDt, float unscaledDt) {
  scaledDt = sanitize(scaledDt);
  unscaledDt = sanitize(unscaledDt);
  compact();
  walking_ = true;
  // Entries added by callbacks during the walk lie beyond this count and get their first update
  // next frame.
  const std::size_t count = entries_.size();
  for (std::size_t j = 0; j < count; ++j) {
    // Copied, because a callback that adds an entry may reallocate the list.
    const Entry e = entries_[j];
    if (e.sequence) {
      SequenceRecord* s = sequenceAt(e.index, e.generation);
      if (!s) continue;
      // Checked before the pause flag, so a paused sequence or tween is also cleaned up once its
      // owner or target is dead.
      if (!linkAlive(s->link)) {
        endSequence(e.index, false);
        continue;
      }
      if (s->paused) continue;
      advanceSequence(e.index, s->unscaled ? unscaledDt : scaledDt);
    } else {
      TweenRecord* r = tweenAt(e.index, e.generation);
      // Also covers a tween that a callback put into a sequence earlier in this same walk.
      if (!r || r->owned) continue;
      if (!targetAlive(*r) || !linkAlive(r->link)) {
        endTween(e.index, false);
        continue;
      }
      if (r->paused) continue;
      advanceTween(e.index, r->unscaled ? unscaledDt : scaledDt);
    }
  }
  walking_ = false;
  compact();
}

void Tweens::killEntry(const Entry& e, bool complete) {
  if (e.sequence) {
    killSequence(e.index, complete);
  } else {
    killTween(e.index, complete);
  }
}

// Acts on top-level entries only; tweens inside a sequence stop with it, as nothing else advances
// them.
void Tweens::pauseAll() {
  for (const Entry& e : entries_) {
    if (!entryAlive(e)) continue;
    if (e.sequence) {
      sequences_[e.index].paused = true;
    } else {
      tweens_[e.index].paused = true;
    }
  }
}

void Tweens::playAll() {
  for (const Entry& e : entries_) {
    if (!entryAlive(e)) continue;
    if (e.sequence) {
      sequences_[e.index].paused = false;
    } else {
      tweens_[e.index].paused = false;
    }
  }
}

// Returns the number of top-level entries killed; the tweens a sequence takes with it are not
// counted.
int Tweens::killAll(bool complete) {
  int killed = 0;
  const std::size_t count = entries_.size();
  for (std::size_t j = 0; j < count; ++j) {
    const Entry e = entries_[j];
    if (!entryAlive(e)) continue;
    killEntry(e, complete);
    ++killed;
  }
  return killed;
}

namespace {
template <class Fn>
int forId(std::vector<Entry>& entries, std::string_view id, Fn&& fn) {
  // Entries without an id hold an empty string, so an empty id must match nothing rather than all
  // of them.
  if (id.empty()) return 0;
  int n = 0;
  const std::size_t count = entries.size();
  for (std::size_t j = 0; j < count; ++j) {
    const Entry e = entries[j];
    if (fn(e)) ++n;
  }
  return n;
}
}  // namespace

int Tweens::killById(std::string_view id, bool complete) {
  return forId(entries_, id, [&](const Entry& e) {
    if (!entryAlive(e)) return false;
    const std::string& own = e.sequence ? sequences_[e.index].id : extras_[e.index].id;
    if (own != id) return false;
    killEntry(e, complete);
    return true;
  });
}

int Tweens::pauseById(std::string_view id) {
  return forId(entries_, id, [&](const Entry& e) {
    if (!entryAlive(e)) return false;
    if (e.sequence ? sequences_[e.index].id != id : extras_[e.index].id != id) return false;
    (e.sequence ? sequences_[e.index].paused : tweens_[e.index].paused) = true;
    return true;
  });
}

int Tweens::playById(std::string_view id) {
  return forId(entries_, id, [&](const Entry& e) {
    if (!entryAlive(e)) return false;
    if (e.sequence ? sequences_[e.index].id != id : extras_[e.index].id != id) return false;
    (e.sequence ? sequences_[e.index].paused : tweens_[e.index].paused) = false;
    return true;
  });
}

// ---- handles ---------------------------------------------------------------------------

Tween::Tween(Tweens* owner, uint32_t index, uint32_t generation)
    : owner_(owner), index_(index), generation_(generation) {}

// Declares m and r for the method that uses it, and returns ret at once when the handle is stale
// or the service is gone. Methods returning void leave ret empty.
#define ARCADE_TWEEN_RECORD(ret)                                  \
  Tweens* m = service();                                          \
  TweenRecord* r = m ? m->tweenAt(index_, generation_) : nullptr; \
  if (!r) return ret

Tween& Tween::setEase(Ease ease) {
  ARCADE_TWEEN_RECORD(*this);
  r->ease = ease;
  return *this;
}
Tween& Tween::setLoops(int count, LoopType type) {
  ARCADE_TWEEN_RECORD(*this);
  // Any negative count means forever, and 0 becomes 1, so a stored count is either kLoopForever or
  // at least 1.
  r->loops = count < 0 ? kLoopForever : std::max(count, 1);
  r->loopType = type;
  return *this;
}
Tween& Tween::setId(std::string_view id) {
  ARCADE_TWEEN_RECORD(*this);
  m->extras_[index_].id.assign(id);
  return *this;
}
Tween& Tween::setUnscaledTime(bool unscaled) {
  ARCADE_TWEEN_RECORD(*this);
  r->unscaled = unscaled;
  return *this;
}
Tween& Tween::linkTo(const Trackable& owner) {
  ARCADE_TWEEN_RECORD(*this);
  // Retained before the old link is released: when linking to the same owner again, the count must
  // not drop in between.
  retain(owner.lifeToken());
  release(r->link);
  r->link = owner.lifeToken();
  m->extras_[index_].owner = &owner;
  return *this;
}
Tween& Tween::onComplete(Callback callback) {
  ARCADE_TWEEN_RECORD(*this);
  m->extras_[index_].onComplete = std::move(callback);
  return *this;
}
Tween& Tween::onKill(Callback callback) {
  ARCADE_TWEEN_RECORD(*this);
  m->extras_[index_].onKill = std::move(callback);
  return *this;
}
void Tween::pause() {
  ARCADE_TWEEN_RECORD();
  if (!r->owned) r->paused = true;
}
void Tween::play() {
  ARCADE_TWEEN_RECORD();
  if (!r->owned) r->paused = false;
}
void Tween::kill(bool complete) {
  ARCADE_TWEEN_RECORD();
  if (!r->owned) m->killTween(index_, complete);
}
bool Tween::isAlive() const {
  const Tweens* m = service();
  return m && m->tweenAt(index_, generation_);
}
bool Tween::isPaused() const {
  const Tweens* m = service();
  const TweenRecord* r = m ? m->tweenAt(index_, generation_) : nullptr;
  return r && r->paused;
}
bool Tween::inSequence() const {
  const Tweens* m = service();
  const TweenRecord* r = m ? m->tweenAt(index_, generation_) : nullptr;
  return r && r->owned;
}
float Tween::duration() const {
  const Tweens* m = service();
  const TweenRecord* r = m ? m->tweenAt(index_, generation_) : nullptr;
  return r ? r->duration : 0.f;
}
std::string_view Tween::id() const {
  const Tweens* m = service();
  return m && m->tweenAt(index_, generation_) ? std::string_view(m->extras_[index_].id) : std::string_view();
}
#undef ARCADE_TWEEN_RECORD

Sequence::Sequence(Tweens* owner, uint32_t index, uint32_t generation)
    : owner_(owner), index_(index), generation_(generation) {}

#define ARCADE_SEQUENCE_RECORD(ret)                                     \
  Tweens* m = service();                                                \
  SequenceRecord* s = m ? m->sequenceAt(index_, generation_) : nullptr; \
  if (!s) return ret

// Takes over a tween of the same service that has neither started nor joined a sequence; anything
// else leaves the chain unchanged.
Sequence& Sequence::append(Tween tween) {
  ARCADE_SEQUENCE_RECORD(*this);
  if (s->started || tween.service() != m) return *this;
  TweenRecord* r = m->tweenAt(tween.index_, tween.generation_);
  if (!r || r->owned || r->started) return *this;
  r->owned = true;
  // Pause and play are ignored for an owned tween, so a flag left set could no longer be cleared
  // through its handle.
  r->paused = false;
  // Its top-level entry no longer counts, so the next compact() drops it.
  m->stale_ = true;
  Step st;
  st.kind = StepKind::Tween;
  st.index = tween.index_;
  st.generation = tween.generation_;
  s->steps.push_back(std::move(st));
  return *this;
}

Sequence& Sequence::append(Sequence other) {
  ARCADE_SEQUENCE_RECORD(*this);
  if (s->started || other.service() != m || other == *this) return *this;
  SequenceRecord* o = m->sequenceAt(other.index_, other.generation_);
  if (!o || o->started) return *this;
  for (Step& st : o->steps) s->steps.push_back(std::move(st));
  // Must be empty before endSequence below, which would otherwise end the tweens that have just
  // moved here.
  o->steps.clear();
  if (o->onComplete) {
    Step st;
    st.kind = StepKind::Call;
    st.call = std::move(o->onComplete);
    s->steps.push_back(std::move(st));
  }
  m->endSequence(other.index_, false);  // no steps left: only its kill callback runs
  return *this;
}

Sequence& Sequence::appendWait(float seconds) {
  ARCADE_SEQUENCE_RECORD(*this);
  if (s->started) return *this;
  Step st;
  st.kind = StepKind::Wait;
  st.duration = std::isfinite(seconds) && seconds > 0.f ? seconds : 0.f;
  s->steps.push_back(std::move(st));
  return *this;
}

Sequence& Sequence::appendCall(Callback call) {
  ARCADE_SEQUENCE_RECORD(*this);
  if (s->started) return *this;
  Step st;
  st.kind = StepKind::Call;
  st.call = std::move(call);
  s->steps.push_back(std::move(st));
  return *this;
}

Sequence& Sequence::setLoops(int count, LoopType type) {
  ARCADE_SEQUENCE_RECORD(*this);
  s->loops = count < 0 ? kLoopForever : std::max(count, 1);
  s->loopType = type;
  return *this;
}
Sequence& Sequence::setId(std::string_view id) {
  ARCADE_SEQUENCE_RECORD(*this);
  s->id.assign(id);
  return *this;
}
Sequence& Sequence::setUnscaledTime(bool unscaled) {
  ARCADE_SEQUENCE_RECORD(*this);
  s->unscaled = unscaled;
  return *this;
}
Sequence& Sequence::linkTo(const Trackable& owner) {
  ARCADE_SEQUENCE_RECORD(*this);
  retain(owner.lifeToken());
  release(s->link);
  s->link = owner.lifeToken();
  s->owner = &owner;
  return *this;
}
Sequence& Sequence::onComplete(Callback callback) {
  ARCADE_SEQUENCE_RECORD(*this);
  s->onComplete = std::move(callback);
  return *this;
}
Sequence& Sequence::onKill(Callback callback) {
  ARCADE_SEQUENCE_RECORD(*this);
  s->onKill = std::move(callback);
  return *this;
}
void Sequence::pause() {
  ARCADE_SEQUENCE_RECORD();
  s->paused = true;
}
void Sequence::play() {
  ARCADE_SEQUENCE_RECORD();
  s->paused = false;
}
void Sequence::kill(bool complete) {
  ARCADE_SEQUENCE_RECORD();
  m->killSequence(index_, complete);
}
bool Sequence::isAlive() const {
  const Tweens* m = service();
  return m && m->sequenceAt(index_, generation_);
}
bool Sequence::isPaused() const {
  const Tweens* m = service();
  const SequenceRecord* s = m ? m->sequenceAt(index_, generation_) : nullptr;
  return s && s->paused;
}
// Before the start the length is added up from the steps as they stand, so changing a tween's
// loops shows at once; after it, the length laid out by startSequence is returned.
float Sequence::duration() const {
  const Tweens* m = service();
  const SequenceRecord* s = m ? m->sequenceAt(index_, generation_) : nullptr;
  if (!s) return 0.f;
  if (s->started) return s->length;
  float total = 0.f;
  for (const Step& st : s->steps) {
    if (st.kind != StepKind::Tween) {
      total += st.duration;
    } else if (const TweenRecord* r = m->tweenAt(st.index, st.generation)) {
      total += m->stepLength(*r);
    }
  }
  return total;
}
std::string_view Sequence::id() const {
  const Tweens* m = service();
  const SequenceRecord* s = m ? m->sequenceAt(index_, generation_) : nullptr;
  return s ? std::string_view(s->id) : std::string_view();
}
#undef ARCADE_SEQUENCE_RECORD

}  // namespace engine::tween
