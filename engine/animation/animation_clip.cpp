/*
 * Samples keyframed curves and writes the results to the transforms of an object tree. A caller
 * turns elapsed time into clip time with wrap() and hands that to apply(), which evaluates the
 * curves in list order, so a later curve on the same target and property wins. Sampling relies on
 * keys being in time order, which findClipProblem() checks separately.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"

namespace engine {

Vec3 AnimationCurve::evaluate(float time) const {
  if (keys.empty()) return Vec3(0.f);
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The segment [a, b) holding `time`; keys with equal times make a jump to the later one.
  auto b = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  // The early returns leave `time` strictly between the first and last key, so b is neither begin
  // nor end and a exists. With keys at 0, 1, 1, 2 and time 1, b is the key at 2 and a the second
  // key at 1.
  auto a = b - 1;
  const float span = b->time - a->time;
  float u = span > 0.f ? (time - a->time) / span : 1.f;
  switch (interpolation) {
    case Interpolation::Linear: break;
    // Eases in and out with no slope at either key: u = 0.25 becomes 0.0625 * 2.5 = 0.156.
    case Interpolation::Smooth: u = u * u * (3.f - 2.f * u); break;
    case Interpolation::Constant: u = 0.f; break;
  }
  return a->value + (b->value - a->value) * u;
}

float AnimationClip::length() const {
  float len = 0.f;
  for (const AnimationCurve& c : curves)
    if (!c.keys.empty()) len = std::max(len, c.keys.back().time);
  return len;
}

float AnimationClip::wrap(float elapsed) const {
  const float len = length();
  if (len <= 0.f) return 0.f;
  if (!loop) return std::clamp(elapsed, 0.f, len);
  // fmod keeps the sign of `elapsed`: with length 2, -0.5 stays -0.5 and is moved to 1.5, while
  // exactly 2 gives 0, the start again.
  const float t = std::fmod(elapsed, len);
  return t < 0.f ? t + len : t;
}

void AnimationClip::apply(SceneObject& root, float time, const std::function<void(const AnimationCurve&)>& missingTarget) const {
  for (const AnimationCurve& c : curves) {
    if (c.keys.empty()) continue;
    SceneObject* target = c.path.empty() ? &root : root.findChild(c.path);
    if (!target) {
      if (missingTarget) missingTarget(c);
      continue;
    }
    Transform& t = target->transform();
    const Vec3 v = c.evaluate(time);
    switch (c.property) {
      case AnimatedProperty::LocalPosition: t.setLocalPosition(v); break;
      case AnimatedProperty::LocalEulerAngles: t.setLocalEulerAngles(v); break;
      case AnimatedProperty::LocalScale: t.setLocalScale(v); break;
      case AnimatedProperty::AnchoredPosition:
        if (RectTransform* r = target->rectTransform()) {
          r->setAnchoredPosition({v.x, v.y});
        } else if (missingTarget) {
          missingTarget(c);
        }
        break;
    }
  }
}

ClipProblem findClipProblem(const AnimationClip& clip) {
  for (size_t i = 0; i < clip.curves.size(); ++i) {
    const AnimationCurve& c = clip.curves[i];
    const std::string ci = std::to_string(i);
    if (c.keys.empty()) return {{"curves", ci, "keys"}, "a curve needs at least one key"};
    for (size_t k = 0; k < c.keys.size(); ++k) {
      const float t = c.keys[k].time;
      // NaN passes any `<` test as false, so finiteness is checked on its own.
      if (!std::isfinite(t) || t < 0.f) return {{"curves", ci, "keys", std::to_string(k), "time"}, "a key time is a number of seconds not below 0"};
      if (k > 0 && t < c.keys[k - 1].time)
        return {{"curves", ci, "keys", std::to_string(k), "time"}, "keys must be in ascending time order"};
    }
  }
  return {};
}

}  // namespace engine
