#pragma once
// Tweens: the engine-wide tween service. It owns every tween and sequence, advances them once
// per frame and offers the engine-wide controls (pause all, play all, kill all, kill by id).
//
// Making tweens. A target is any Trackable (or a sub-object bound with its owner's token, such
// as a transform) reached through a capture-less getter and setter lambda:
//
//   tweens.to(Ref<Label>(label), [](Label& l) { return l.scale(); },
//             [](Label& l, Vec3 v) { l.setScale(v); }, Vec3(1.4f), 0.075f)
//       .setLoops(2, LoopType::Yoyo);
//
// The value kind follows the end value: float, Vec2, Vec3, Vec4 and Color interpolate
// linearly, Quat the shortest way; toEuler turns Euler angles (degrees) each axis the shortest
// way, toAlpha animates the alpha of a colour, toText types a text over. The getter may return
// anything convertible to the value; the setter takes the value (text: a std::string_view
// valid only during the call). A tween reads its start value when it first plays: a top-level
// tween in its first update, a tween inside a sequence when its step begins. No tween sets an
// ease of its own unless asked: it runs the service's default ease (Linear).
//
// Frame timing (the contract screens build on). Let update(dt) run in frame N.
// - A tween or sequence created before frame N's update (in a component's frame step, a
//   routine, a delayed call) takes its first step in that update, with the whole of frame N's
//   dt: it never drops the time of its first frame. So a 1 s tween created in frame N with
//   dt = 0.1 is at 0.1 after frame N, and ends and fires its completion callback in frame
//   N + 9, the tenth update that runs it. Created in frame N with dt = 1/60, a 1 s tween ends
//   in frame N + 59.
// - One created during an update (by a callback) takes its first step in the next update.
// - A step that ends partway through a frame hands the rest of the frame's time to the next
//   step of its sequence, and the next run of its loop, in the same update: a sequence of a
//   0.5 s move, a 1 s wait and a call fires the call in the update in which 1.5 s have passed.
// - A step with less than kEndTolerance left at the end of an update ends in that update, so
//   rounding of float frame times never costs an extra frame.
// - A zero duration tween (or sequence of only calls) ends in the update that first runs it.
// - Completion callbacks run inside update(), after the value reached its end.
//
// Changes during the update walk (callbacks that create, kill, pause or kill all). update()
// walks the top-level tweens and sequences that existed when it began, in creation order.
// Anything killed during the walk is not advanced after that moment (its onKill fires at the
// kill); anything created during it is first advanced in the next update; pausing or playing
// a later one takes effect at once. The same rule holds for killAll, killById, pauseAll and
// playAll called from a callback: they act on what is alive at the call.
//
// Dead targets. A tween whose target is destroyed ends quietly the next time the service looks
// at it (every update, paused or not, for a top-level tween; when its step runs for a tween in
// a sequence, which then ends as a whole): its completion callback does not fire (it would
// usually touch the dead target), its kill callback does, so owners can drop their
// bookkeeping. Nothing of the dead target is ever read or written.
//
// Owners. A tween or sequence linked to an owner (linkTo) whose owner is destroyed ends
// quietly the next time the service looks at it, before anything else: no completion or kill
// callback runs, nor a call step. A kill of one whose owner is gone is quiet too.
//
// Failing callbacks. A callback that throws is caught where it is called and reported once
// through the failure report (naming the call and the owner, if linked); the walk goes on.
//
// Capacity. The constructor (and configure) reserves the slots, callbacks and sequence steps
// up front; creating and killing up to that many, and running them, allocates nothing
// (except text tweens, which copy their texts, ids longer than the short-string buffer and
// callbacks larger than Callback::kInlineSize). Going beyond grows the storage.

#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/tween/callback.h"
#include "engine/tween/ease.h"
#include "engine/tween/loop_type.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_records.h"
#include "engine/tween/value_ops.h"

namespace engine::tween {

struct Settings {
  std::size_t tweenCapacity = 500;
  std::size_t sequenceCapacity = 100;
  std::size_t stepsPerSequence = 8;  // steps reserved in every sequence slot
  Ease defaultEase = Ease::Linear;
  bool defaultUnscaled = false;  // new tweens and sequences run on scaled time
};

// Time left in a step below which it counts as ended (seconds).
inline constexpr float kEndTolerance = 1e-5f;

class Tweens : public Trackable {
 public:
  explicit Tweens(const Settings& settings = {});
  ~Tweens() override;  // kills everything without firing callbacks
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  // Sets the defaults for tweens created from now on and reserves at least the capacities.
  void configure(const Settings& settings);
  const Settings& settings() const { return settings_; }

  // A tween of the value behind get/set to `end` over `duration` seconds.
  template <class T, class G, class S, class V>
  Tween to(const Ref<T>& target, G get, S set, const V& end, float duration);
  // Euler angles in degrees, each axis the shortest way from its start.
  template <class T, class G, class S>
  Tween toEuler(const Ref<T>& target, G get, S set, const Vec3& endDegrees, float duration);
  // The alpha of a colour; get and set take the whole colour, the other channels are kept.
  template <class T, class G, class S>
  Tween toAlpha(const Ref<T>& target, G getColor, S setColor, float endAlpha, float duration);
  // Types `end` over the current text; see TypedText. get returns something convertible to
  // std::string_view; set takes a std::string_view.
  template <class T, class G, class S>
  Tween toText(const Ref<T>& target, G get, S set, std::string_view end, float duration);

  // A new, empty sequence. It is playing; its first update runs its first steps.
  Sequence sequence();

  // Advances every playing top-level tween and sequence by the scaled or the unscaled frame
  // time (as each chose). Negative or non-finite times count as 0.
  void update(float scaledDt, float unscaledDt);

  // Engine-wide control of top-level tweens and sequences. playAll also plays what the game
  // paused itself. The kills return how many were killed.
  void pauseAll();
  void playAll();
  int killAll(bool complete = false);
  // Matches the id exactly (case-sensitive); an empty id matches nothing.
  int killById(std::string_view id, bool complete = false);
  int pauseById(std::string_view id);
  int playById(std::string_view id);

  // Where callbacks that throw are reported; without one they go to stderr.
  using FailureReport = void (*)(void* context, const Trackable* owner, std::string_view call, std::string_view what);
  void setFailureReport(FailureReport report, void* context) {
    report_ = report;
    reportContext_ = context;
  }

  // Alive tweens (top-level and in sequences) and sequences.
  std::size_t tweenCount() const { return aliveTweens_; }
  std::size_t sequenceCount() const { return aliveSequences_; }

 private:
  friend class Tween;
  friend class Sequence;

  Tween make(void* target, LifeToken* token, const detail::ValueOps* ops, const detail::Box& end, float duration);
  detail::TweenRecord* tweenAt(uint32_t index, uint32_t generation);
  const detail::TweenRecord* tweenAt(uint32_t index, uint32_t generation) const;
  detail::SequenceRecord* sequenceAt(uint32_t index, uint32_t generation);
  const detail::SequenceRecord* sequenceAt(uint32_t index, uint32_t generation) const;
  void addEntry(uint32_t index, uint32_t generation, bool sequence);
  void compact();
  bool entryAlive(const detail::Entry& e) const;

  void beginTween(detail::TweenRecord& r, detail::TweenExtra& x);
  void sample(detail::TweenRecord& r, uint32_t index, int32_t loop, float time);
  void sampleEnd(detail::TweenRecord& r, uint32_t index);
  void sampleInStep(detail::TweenRecord& r, uint32_t index, float t);
  float stepLength(const detail::TweenRecord& r) const;
  void advanceTween(uint32_t index, float dt);
  void endTween(uint32_t index, bool completed, bool quiet = false);
  void killTween(uint32_t index, bool complete);

  void startSequence(detail::SequenceRecord& s);
  void startRun(detail::SequenceRecord& s);
  bool runSteps(uint32_t index, uint32_t generation, float position, bool fireCalls);
  void advanceSequence(uint32_t index, float dt);
  void endSequence(uint32_t index, bool completed, bool quiet = false);
  void killSequence(uint32_t index, bool complete);
  void killEntry(const detail::Entry& e, bool complete);
  // Runs a callback, reporting what it throws.
  void fire(Callback& cb, const Trackable* owner, const char* call);
  static bool linkAlive(const LifeToken* link) { return !link || link->alive; }

  Settings settings_;
  std::vector<detail::TweenRecord> tweens_;
  std::vector<detail::TweenExtra> extras_;
  std::vector<uint32_t> freeTweens_;
  std::vector<detail::SequenceRecord> sequences_;
  std::vector<uint32_t> freeSequences_;
  std::vector<detail::Entry> entries_;
  std::size_t aliveTweens_ = 0, aliveSequences_ = 0;
  FailureReport report_ = nullptr;
  void* reportContext_ = nullptr;
  bool walking_ = false;
  bool stale_ = false;  // entries_ holds entries of ended or owned records
};

namespace detail {
template <class V>
struct InterpFor {
  static_assert(std::is_same_v<V, float> || std::is_same_v<V, Vec2> || std::is_same_v<V, Vec3> ||
                    std::is_same_v<V, Vec4> || std::is_same_v<V, Quat> || std::is_same_v<V, Color>,
                "tweened values are float, Vec2, Vec3, Vec4, Quat or Color (write 1.4f, not 1.4)");
  using type = std::conditional_t<std::is_same_v<V, Quat>, Rotation,
                                  std::conditional_t<std::is_same_v<V, Color>, Colors, Linear<V>>>;
};

template <class G, class S>
constexpr void checkAccessors() {
  static_assert(kCaptureLess<G>, "the getter must be a capture-less lambda");
  static_assert(kCaptureLess<S>, "the setter must be a capture-less lambda");
}
}  // namespace detail

template <class T, class G, class S, class V>
Tween Tweens::to(const Ref<T>& target, G, S, const V& end, float duration) {
  detail::checkAccessors<G, S>();
  using Interp = typename detail::InterpFor<V>::type;
  detail::Box b;
  detail::store(b, end);
  return make(target.rawUnchecked(), target.token(), &detail::Access<T, V, Interp, G, S>::ops, b, duration);
}

template <class T, class G, class S>
Tween Tweens::toEuler(const Ref<T>& target, G, S, const Vec3& endDegrees, float duration) {
  detail::checkAccessors<G, S>();
  detail::Box b;
  detail::store(b, endDegrees);
  return make(target.rawUnchecked(), target.token(), &detail::Access<T, Vec3, detail::Angles, G, S>::ops, b,
              duration);
}

template <class T, class G, class S>
Tween Tweens::toAlpha(const Ref<T>& target, G, S, float endAlpha, float duration) {
  detail::checkAccessors<G, S>();
  detail::Box b;
  b.v[0] = endAlpha;
  return make(target.rawUnchecked(), target.token(), &detail::AlphaAccess<T, G, S>::ops, b, duration);
}

template <class T, class G, class S>
Tween Tweens::toText(const Ref<T>& target, G, S, std::string_view end, float duration) {
  detail::checkAccessors<G, S>();
  Tween t = make(target.rawUnchecked(), target.token(), &detail::TextAccess<T, G, S>::ops, detail::Box{}, duration);
  detail::TweenExtra& x = extras_[t.index_];
  if (!x.text) x.text = std::make_unique<detail::TextState>();
  x.text->text.setTarget(end);
  return t;
}

}  // namespace engine::tween
