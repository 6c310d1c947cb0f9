#pragma once
// Base: the base component of the stone shooter's behaviours. It offers short accessors for
// its object's placement (position, rotation, scale, colour), tweens of the same properties,
// a list of the sequences it started that is cleaned up by itself, activation of its object
// and delayed actions.
//
// Placement rules:
// - On a user-interface rectangle every position operation (read, write, tween) uses the
//   anchored position: reads give (x, y, 0), writes take (x, y). Its z has no meaning there:
//   the z operations throw NotImplementedError("RectTransfrom does not have anchoredPosition.z")
//   before changing anything.
// - Rotations are world or local, as Euler angles in degrees or quaternions; scale is local.
// - Colour operations act on the object's engine::Image, else on its engine::Text; with
//   neither they throw NotImplementedError naming the object.
//
// Tweens start from the property's value when they start playing and run the tween
// service's default ease (Linear after the start-up). They are not tracked unless passed to
// Sequence. Tracked sequences leave `sequences` when they end or are killed, and are all
// killed (not completed) whenever the component is disabled: deactivation, destruction,
// return to a pool. A derived component that overrides onDisable calls Base::onDisable.
//
// The tween operations need the application's tween service (engine::tween::installTweens).

#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"
#include "framework/core/sequence_step.h"

namespace engine {
class Graphic;
class RectTransform;
namespace tween {
class Tweens;
}
}  // namespace engine

namespace Orlix::Core {

class Base : public engine::Component {
 public:
  using Tween = engine::tween::Tween;
  using TweenSequence = engine::tween::Sequence;

  // --- hierarchy and activation
  virtual void Unparent();
  virtual void SetSiblingIndex(int index);
  void Activate();
  void Deactivate();

  // --- position (anchored position on a UI rectangle)
  virtual engine::Vec3 GetPosition();
  virtual float GetPositionX();
  virtual float GetPositionY();
  virtual float GetPositionZ();
  virtual engine::Vec3 GetLocalPosition();
  virtual float GetLocalPositionX();
  virtual float GetLocalPositionY();
  virtual float GetLocalPositionZ();

  // --- rotation
  virtual engine::Quat GetRotation();
  virtual engine::Quat GetLocalRotation();
  virtual engine::Vec3 GetEulerRotation();
  virtual engine::Vec3 GetLocalEulerRotation();
  virtual float GetRotationX();
  virtual float GetRotationY();
  virtual float GetRotationZ();
  virtual float GetLocalRotationX();
  virtual float GetLocalRotationY();
  virtual float GetLocalRotationZ();

  // --- scale (local)
  virtual engine::Vec3 GetScale();
  virtual float GetScaleX();
  virtual float GetScaleY();
  virtual float GetScaleZ();

  virtual void SetPosition(const engine::Vec3& position);
  virtual void SetPositionX(float x);
  virtual void SetPositionY(float y);
  virtual void SetPositionZ(float z);
  virtual void SetLocalPosition(const engine::Vec3& position);
  virtual void SetLocalPositionX(float x);
  virtual void SetLocalPositionY(float y);
  virtual void SetLocalPositionZ(float z);
  virtual void SetRotation(const engine::Quat& rotation);
  virtual void SetRotation(const engine::Vec3& euler);
  virtual void SetLocalRotation(const engine::Quat& rotation);
  virtual void SetLocalRotation(const engine::Vec3& euler);
  virtual void SetRotationX(float x);
  virtual void SetRotationY(float y);
  virtual void SetRotationZ(float z);
  virtual void SetLocalRotationX(float x);
  virtual void SetLocalRotationY(float y);
  virtual void SetLocalRotationZ(float z);
  virtual void SetScale(const engine::Vec3& scale);
  virtual void SetScale(float s);
  virtual void SetScale(float x, float y, float z);
  virtual void SetScaleX(float x);
  virtual void SetScaleY(float y);
  virtual void SetScaleZ(float z);

  // The disable handler: kills every tracked sequence without completing it.
  void onDisable() override;

  // --- sequences
  // Chains the steps one after another into a sequence that plays at once and is tracked
  // until it ends or is killed.
  virtual TweenSequence Sequence(std::initializer_list<SequenceStep> tweens);
  virtual TweenSequence Sequence(const std::vector<SequenceStep>& tweens);
  // Ids match exactly; an empty id matches nothing.
  virtual void PauseSequence(std::string_view id);
  virtual void PauseSequences();
  virtual void ResumeSequence(std::string_view id);
  virtual void ResumeSequences();
  virtual void KillSequence(std::string_view id, bool complete = false);
  virtual void KillSequences(bool complete = false);
  virtual bool ContainsSequence(std::string_view id);
  // Whether any tracked sequence is alive (a paused one counts).
  virtual bool IsAnySequenceRunning();
  // Untracked building blocks for Sequence: a wait, and a call.
  virtual TweenSequence Delay(float delay);
  virtual TweenSequence OnFinish(std::function<void()> callback);

  // --- tweens (untracked)
  virtual Tween Move(const engine::Vec3& endValue, float duration);
  virtual Tween MoveX(float endValue, float duration);
  virtual Tween MoveY(float endValue, float duration);
  virtual Tween MoveZ(float endValue, float duration);
  virtual Tween MoveLocal(const engine::Vec3& endValue, float duration);
  virtual Tween MoveLocalX(float endValue, float duration);
  virtual Tween MoveLocalY(float endValue, float duration);
  virtual Tween MoveLocalZ(float endValue, float duration);
  virtual Tween Rotate(const engine::Quat& endValue, float duration);
  virtual Tween Rotate(const engine::Vec3& endValue, float duration);
  virtual Tween RotateX(float endValue, float duration);
  virtual Tween RotateY(float endValue, float duration);
  virtual Tween RotateZ(float endValue, float duration);
  virtual Tween RotateLocal(const engine::Quat& endValue, float duration);
  virtual Tween RotateLocal(const engine::Vec3& endValue, float duration);
  virtual Tween RotateLocalX(float endValue, float duration);
  virtual Tween RotateLocalY(float endValue, float duration);
  virtual Tween RotateLocalZ(float endValue, float duration);
  virtual Tween Scale(const engine::Vec3& endValue, float duration);
  virtual Tween Scale(float endValue, float duration);
  virtual Tween ScaleX(float endValue, float duration);
  virtual Tween ScaleY(float endValue, float duration);
  virtual Tween ScaleZ(float endValue, float duration);
  virtual Tween Fade(float endValue, float duration);
  virtual Tween Color(const engine::Color& endValue, float duration);

  // --- colour (image, else text)
  virtual float GetFade();
  virtual void SetFade(float alpha);
  virtual engine::Color GetColor();
  virtual void SetColor(const engine::Color& color);

  // Calls `action` once, in the first frame in which more than `delay` seconds have passed
  // (unscaled time when timeIndependent, else scaled), always in a later frame than this call:
  // a delay of 0 calls it in the next frame. The routine belongs to this component: it ends
  // without calling `action` when the object is deactivated or the component destroyed, or
  // through the handle (stopRoutine). On an inactive object nothing is started: the error
  // log says so and the handle is empty.
  engine::RoutineHandle DelayAction(float delay, std::function<void()> action, bool timeIndependent = true);

 protected:
  // The sequences built through Sequence that are still alive, oldest first.
  std::vector<TweenSequence> sequences;

  engine::tween::Tweens& tweens() const;
  // Every tween and sequence this component starts is linked to it: it ends with the
  // component, and none of its callbacks runs after.
  Tween Own(Tween t) const { return t.linkTo(*this); }
  TweenSequence Own(TweenSequence s) const { return s.linkTo(*this); }

 private:
  engine::RectTransform* rect() const;
  // The image, else the text label; throws NotImplementedError naming the operation.
  engine::Graphic& ColorTarget(const char* operation) const;
  [[noreturn]] void NoAnchoredZ() const;
  void Untrack(const TweenSequence& s);
  engine::Routine DelayRoutine(float delay, std::function<void()> action, bool timeIndependent);
};

}  // namespace Orlix::Core
