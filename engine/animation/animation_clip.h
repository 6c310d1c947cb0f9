#pragma once
// Keyframed clips: curves of an object's (or a descendant's) local position, Euler angles,
// scale or anchored position, sampled at a time and written to the transforms. Shared by the
// Animator's states and the AnimationPlayer. Clips are plain data, read from scene files:
//
//   {"name": "sway", "loop": true, "curves": [
//     {"property": "localEulerAngles", "path": "", "interpolation": "smooth",
//      "keys": [{"time": 0, "value": [0, 0, -5]}, {"time": 1, "value": [0, 0, 5]}, {"time": 2, "value": [0, 0, -5]}]}]}
//
// "path" names a descendant relative to the animated object ("Barrel/Tip"); empty is the
// object itself. Keys are in ascending time; before the first key a curve holds the first
// value, after the last the last value. A curve sets only its own property. Euler angles
// interpolate as plain numbers: from -5 to 5 passes through 0, from 355 to 5 goes the long way.

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/schema.h"
#include "engine/core/math.h"

namespace engine {

class SceneObject;

enum class AnimatedProperty { LocalPosition, LocalEulerAngles, LocalScale, AnchoredPosition };
enum class Interpolation { Linear, Smooth, Constant };

template <>
struct EnumNames<AnimatedProperty> {
  static constexpr std::pair<const char*, AnimatedProperty> values[] = {{"localPosition", AnimatedProperty::LocalPosition},
                                                                         {"localEulerAngles", AnimatedProperty::LocalEulerAngles},
                                                                         {"localScale", AnimatedProperty::LocalScale},
                                                                         {"anchoredPosition", AnimatedProperty::AnchoredPosition}};
};
template <>
struct EnumNames<Interpolation> {
  static constexpr std::pair<const char*, Interpolation> values[] = {
      {"linear", Interpolation::Linear}, {"smooth", Interpolation::Smooth}, {"constant", Interpolation::Constant}};
};

struct Keyframe {
  float time = 0.f;
  Vec3 value{0.f};  // anchoredPosition uses x and y

  static void describe(Schema<Keyframe>& s) { s.field("time", &Keyframe::time).field("value", &Keyframe::value); }
};

struct AnimationCurve {
  AnimatedProperty property = AnimatedProperty::LocalPosition;
  std::string path;
  Interpolation interpolation = Interpolation::Linear;
  std::vector<Keyframe> keys;

  // The value at `time` (clip time, already wrapped). Needs at least one key.
  Vec3 evaluate(float time) const;

  static void describe(Schema<AnimationCurve>& s) {
    s.field("property", &AnimationCurve::property)
        .field("path", &AnimationCurve::path)
        .field("interpolation", &AnimationCurve::interpolation)
        .field("keys", &AnimationCurve::keys);
  }
};

struct AnimationClip {
  std::string name;
  bool loop = false;  // a looping clip starts over after its length; otherwise it holds its end
  std::vector<AnimationCurve> curves;

  // The time of the last key of any curve; 0 for a clip without keys.
  float length() const;
  // The clip time `elapsed` seconds after the start: wrapped for a loop, clamped otherwise.
  float wrap(float elapsed) const;
  // Writes every curve's value at clip time `time` to `root` or its descendant. Curves whose
  // path names no descendant, and anchored positions of objects that are not UI rectangles,
  // are skipped; missingTarget (if given) hears of each such curve.
  void apply(SceneObject& root, float time, const std::function<void(const AnimationCurve&)>& missingTarget = {}) const;

  static void describe(Schema<AnimationClip>& s) {
    s.field("name", &AnimationClip::name).field("loop", &AnimationClip::loop).field("curves", &AnimationClip::curves);
  }
};

// The reason a clip cannot be played (a curve without keys, keys out of time order, negative
// or non-finite times), with the path of the fault inside the clip; empty when it is sound.
struct ClipProblem {
  std::vector<std::string> where;  // "curves", "1", "keys", "3", "time"
  std::string reason;
  bool empty() const { return reason.empty(); }
};
ClipProblem findClipProblem(const AnimationClip& clip);

}  // namespace engine
