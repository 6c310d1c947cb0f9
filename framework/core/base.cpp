/*
 * Gives components short calls to place, turn and scale their object, to run tween sequences and
 * to delay an action. Position calls branch on rect(): with a rectangle transform they use the
 * anchored position, otherwise the plain transform, while rotation and scale use the transform in
 * both cases. Sequence() records what it builds in `sequences`, the list that the pause, resume
 * and kill calls walk; entries leave it when killed, and onDisable() kills whatever is left.
 */
#include "framework/core/base.h"

#include <fmt/format.h>

#include "engine/core/application.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween_system.h"
#include "framework/core/not_implemented_error.h"

namespace Orlix::Core {

using engine::Quat;
using engine::Vec2;
using engine::Vec3;

// Null when the object has no rectangle transform; the position methods choose their branch by
// this.
engine::RectTransform* Base::rect() const { return transform().asRect(); }

engine::tween::Tweens& Base::tweens() const { return engine::tween::tweensOf(app()); }

// Always throws, so in the z methods the code after the rect() check handles plain transforms
// only.
void Base::NoAnchoredZ() const { throw NotImplementedError("RectTransfrom does not have anchoredPosition.z"); }

// ---------------------------------------------------------------- hierarchy and activation

void Base::Unparent() { object().unparent(); }
void Base::SetSiblingIndex(int index) { object().setSiblingIndex(index); }
void Base::Activate() { object().setActive(true); }
void Base::Deactivate() { object().setActive(false); }

// ---------------------------------------------------------------- position

Vec3 Base::GetPosition() {
  // With a rectangle, this and GetLocalPosition() give the same anchored position. Its z reads as
  // 0 here, whereas GetPositionZ() throws.
  if (auto* r = rect()) return {r->anchoredPosition(), 0.f};
  return transform().position();
}
float Base::GetPositionX() { return GetPosition().x; }
float Base::GetPositionY() { return GetPosition().y; }
float Base::GetPositionZ() {
  if (rect()) NoAnchoredZ();
  return transform().position().z;
}

Vec3 Base::GetLocalPosition() {
  if (auto* r = rect()) return {r->anchoredPosition(), 0.f};
  return transform().localPosition();
}
float Base::GetLocalPositionX() { return GetLocalPosition().x; }
float Base::GetLocalPositionY() { return GetLocalPosition().y; }
float Base::GetLocalPositionZ() {
  if (rect()) NoAnchoredZ();
  return transform().localPosition().z;
}

void Base::SetPosition(const Vec3& p) {
  // p.z is dropped without an error, so what GetPosition() returned can be written back unchanged.
  if (auto* r = rect()) return r->setAnchoredPosition({p.x, p.y});
  transform().setPosition(p);
}
void Base::SetPositionX(float x) {
  // The current y is read back so that x alone changes.
  if (auto* r = rect()) return r->setAnchoredPosition({x, r->anchoredPosition().y});
  Vec3 p = transform().position();
  p.x = x;
  transform().setPosition(p);
}
void Base::SetPositionY(float y) {
  if (auto* r = rect()) return r->setAnchoredPosition({r->anchoredPosition().x, y});
  Vec3 p = transform().position();
  p.y = y;
  transform().setPosition(p);
}
void Base::SetPositionZ(float z) {
  if (rect()) NoAnchoredZ();
  Vec3 p = transform().position();
  p.z = z;
  transform().setPosition(p);
}

void Base::SetLocalPosition(const Vec3& p) {
  if (auto* r = rect()) return r->setAnchoredPosition({p.x, p.y});
  transform().setLocalPosition(p);
}
void Base::SetLocalPositionX(float x) {
  if (auto* r = rect()) return r->setAnchoredPosition({x, r->anchoredPosition().y});
  Vec3 p = transform().localPosition();
  p.x = x;
  transform().setLocalPosition(p);
}
void Base::SetLocalPositionY(float y) {
  if (auto* r = rect()) return r->setAnchoredPosition({r->anchoredPosition().x, y});
  Vec3 p = transform().localPosition();
  p.y = y;
  transform().setLocalPosition(p);
}
void Base::SetLocalPositionZ(float z) {
  if (rect()) NoAnchoredZ();
  Vec3 p = transform().localPosition();
  p.z = z;
  transform().setLocalPosition(p);
}

// ---------------------------------------------------------------- rotation

Quat Base::GetRotation() { return transform().rotation(); }
Quat Base::GetLocalRotation() { return transform().localRotation(); }
Vec3 Base::GetEulerRotation() { return transform().eulerAngles(); }
Vec3 Base::GetLocalEulerRotation() { return transform().localEulerAngles(); }
float Base::GetRotationX() { return GetEulerRotation().x; }
float Base::GetRotationY() { return GetEulerRotation().y; }
float Base::GetRotationZ() { return GetEulerRotation().z; }
float Base::GetLocalRotationX() { return GetLocalEulerRotation().x; }
float Base::GetLocalRotationY() { return GetLocalEulerRotation().y; }
float Base::GetLocalRotationZ() { return GetLocalEulerRotation().z; }

void Base::SetRotation(const Quat& q) { transform().setRotation(q); }
void Base::SetRotation(const Vec3& e) { transform().setEulerAngles(e); }
void Base::SetLocalRotation(const Quat& q) { transform().setLocalRotation(q); }
void Base::SetLocalRotation(const Vec3& e) { transform().setLocalEulerAngles(e); }
// The single-axis rotation setters read all three Euler angles, replace one and write the set
// back, so the other two go in as the getter reported them. Passing a Vec3 selects the Euler
// overload of SetRotation(), not the quaternion one.
void Base::SetRotationX(float x) {
  Vec3 e = GetEulerRotation();
  e.x = x;
  SetRotation(e);
}
void Base::SetRotationY(float y) {
  Vec3 e = GetEulerRotation();
  e.y = y;
  SetRotation(e);
}
void Base::SetRotationZ(float z) {
  Vec3 e = GetEulerRotation();
  e.z = z;
  SetRotation(e);
}
void Base::SetLocalRotationX(float x) {
  Vec3 e = GetLocalEulerRotation();
  e.x = x;
  SetLocalRotation(e);
}
void Base::SetLocalRotationY(float y) {
  Vec3 e = GetLocalEulerRotation();
  e.y = y;
  SetLocalRotation(e);
}
void Base::SetLocalRotationZ(float z) {
  Vec3 e = GetLocalEulerRotation();
  e.z = z;
  SetLocalRotation(e);
}

// ---------------------------------------------------------------- scale

Vec3 Base::GetScale() { return transform().localScale(); }
float Base::GetScaleX() { return GetScale().x; }
float Base::GetScaleY() { return GetScale().y; }
float Base::GetScaleZ() { return GetScale().z; }
// Scale here is the local one, for reading and writing alike; a scaled parent is not taken into
// account.
void Base::SetScale(const Vec3& s) { transform().setLocalScale(s); }
void Base::SetScale(float s) { SetScale(Vec3(s)); }
void Base::SetScale(float x, float y, float z) { SetScale(Vec3(x, y, z)); }
void Base::SetScaleX(float x) {
  Vec3 s = GetScale();
  s.x = x;
  SetScale(s);
}
void Base::SetScaleY(float y) {
  Vec3 s = GetScale();
  s.y = y;
  SetScale(s);
}
void Base::SetScaleZ(float z) {
  Vec3 s = GetScale();
  s.z = z;
  SetScale(s);
}

// ---------------------------------------------------------------- sequences

void Base::onDisable() { KillSequences(false); }

Base::TweenSequence Base::Sequence(std::initializer_list<SequenceStep> steps) {
  return Sequence(std::vector<SequenceStep>(steps));
}

Base::TweenSequence Base::Sequence(const std::vector<SequenceStep>& steps) {
  TweenSequence s = Own(tweens().sequence());
  // Steps are appended in the order given. An empty list still yields a tracked sequence.
  for (const SequenceStep& step : steps) step.appendTo(s);
  // The callback outlives nothing it points at: the component's Ref is checked, and a
  // disabled component has already killed (and so untracked) all its sequences.
  s.onKill([self = engine::Ref<Base>(this), s] {
    if (Base* b = self.get()) b->Untrack(s);
  });
  // Being in this list is what lets the pause, resume and kill calls, and onDisable(), reach the
  // sequence.
  sequences.push_back(s);
  return s;
}

// Removes at most one entry. Finding none is normal: KillSequence() takes the entry out before the
// kill, so the onKill callback has nothing left to remove.
void Base::Untrack(const TweenSequence& s) {
  for (size_t i = 0; i < sequences.size(); ++i)
    if (sequences[i] == s) {
      sequences.erase(sequences.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

void Base::PauseSequence(std::string_view id) {
  // An empty id would match every sequence whose own id is empty, so it selects nothing instead.
  if (id.empty()) return;
  // Ids need not be unique: each sequence with this id is paused, and it stays in the list.
  for (size_t i = 0; i < sequences.size(); ++i)
    if (sequences[i].id() == id) sequences[i].pause();
}

void Base::PauseSequences() {
  for (size_t i = 0; i < sequences.size(); ++i) sequences[i].pause();
}

void Base::ResumeSequence(std::string_view id) {
  if (id.empty()) return;
  for (size_t i = 0; i < sequences.size(); ++i)
    if (sequences[i].id() == id) sequences[i].play();
}

void Base::ResumeSequences() {
  for (size_t i = 0; i < sequences.size(); ++i) sequences[i].play();
}

void Base::KillSequence(std::string_view id, bool complete) {
  if (id.empty()) return;
  // From the newest; a kill with completion runs callbacks that may change the list, so the
  // index is checked against the list as it is after each kill.
  for (size_t i = sequences.size(); i-- > 0;) {
    if (i >= sequences.size()) continue;
    if (sequences[i].id() != id) continue;
    // The copied handle is still usable once the entry is erased. Erasing first means that
    // callbacks run by the kill no longer find this entry in the list.
    TweenSequence s = sequences[i];
    sequences.erase(sequences.begin() + static_cast<std::ptrdiff_t>(i));
    s.kill(complete);
  }
}

void Base::KillSequences(bool complete) {
  // Newest first, because each kill removes its own entry through Untrack(). With A, B, C, killing
  // C leaves A and B at 0 and 1; going upwards, removing A would move B to 0 and the loop would
  // step over it.
  for (size_t i = sequences.size(); i-- > 0;) {
    if (i >= sequences.size()) continue;
    TweenSequence s = sequences[i];  // its kill callback removes the entry
    s.kill(complete);
  }
  sequences.clear();
}

bool Base::ContainsSequence(std::string_view id) {
  if (id.empty()) return false;
  for (const TweenSequence& s : sequences)
    if (s.id() == id) return true;
  return false;
}

// True while anything is tracked, so a paused sequence counts as well.
bool Base::IsAnySequenceRunning() { return !sequences.empty(); }

Base::TweenSequence Base::Delay(float delay) {
  // Unlike Sequence(), this neither adds an onKill callback nor pushes the result onto
  // `sequences`.
  TweenSequence s = Own(tweens().sequence());
  s.appendWait(delay);
  return s;
}

Base::TweenSequence Base::OnFinish(std::function<void()> callback) {
  TweenSequence s = Own(tweens().sequence());
  s.appendCall([cb = std::move(callback)] {
    // Calling an empty std::function throws, so a missing callback is skipped.
    if (cb) cb();
  });
  return s;
}

// ---------------------------------------------------------------- delayed action

engine::RoutineHandle Base::DelayAction(float delay, std::function<void()> action, bool timeIndependent) {
  // Refused up front with a log entry and an empty handle, so the caller learns that the action
  // will not run.
  if (!object().activeInHierarchy() || isDestroying()) {
    app().log().error(fmt::format("DelayAction on '{}': the object is inactive, so nothing will be called", object().path()));
    return {};
  }
  // The action is moved into the coroutine's own parameter, so it outlives this call.
  return startRoutine(DelayRoutine(delay, std::move(action), timeIndependent));
}

engine::Routine Base::DelayRoutine(float delay, std::function<void()> action, bool timeIndependent) {
  const engine::Time& time = app().time();
  float remaining = delay;
  // At least one wait: even a negative delay calls in a later frame than the request.
  do {
    // The delta is taken off before the wait. With a delay of 0.25 and frames of 0.1, remaining
    // goes 0.15, 0.05, -0.05, and the action runs after the third wait. Unscaled time keeps the
    // countdown going while the time scale is 0.
    remaining -= timeIndependent ? time.unscaledDeltaTime() : time.deltaTime();
    co_await engine::nextFrame();
  } while (remaining >= 0.f);
  if (action) action();
}

}  // namespace Orlix::Core
