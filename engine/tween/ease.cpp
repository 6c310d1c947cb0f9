/*
 * Maps linear progress to eased progress with one closed formula per curve, and converts curves to
 * and from their text names. The power and bounce curves share small helpers. Both ends are pinned
 * before a formula runs, so the formulas only have to hold strictly between 0 and 1. Nothing here
 * keeps state.
 */
#include "engine/tween/ease.h"

#include <cmath>
#include <cstring>

namespace engine::tween {
namespace {

constexpr float kPi = 3.14159265358979f;

// Four parabolas that meet at height 1. At t = 1/2.75 the first gives 7.5625 / 7.5625 = 1; the
// second has its low point of 0.75 at 1.5/2.75, and 0.5/2.75 to either side it is back at 0.25 +
// 0.75 = 1.
float outBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.f / d) return n * t * t;
  if (t < 2.f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Needs n >= 1: a smaller n still returns x.
float powi(float x, int n) {
  float r = x;
  for (int i = 1; i < n; ++i) r *= x;
  return r;
}

float inPow(float t, int n) { return powi(t, n); }
float outPow(float t, int n) { return 1.f - powi(1.f - t, n); }
float inOutPow(float t, int n) {
  return t < 0.5f ? powi(2.f, n - 1) * powi(t, n) : 1.f - powi(-2.f * t + 2.f, n) / 2.f;
}

// Indexed by the enum's value, so the order must match Ease. A curve without an entry would leave
// a null at the end, which parseEase would hand to strcmp.
constexpr const char* kNames[kEaseCount] = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InElastic", "OutElastic", "InOutElastic",
    "InBack", "OutBack", "InOutBack",
    "InBounce", "OutBounce", "InOutBounce",
};

}  // namespace

float evaluate(Ease ease, float t) {
  if (!(t > 0.f)) return 0.f;  // also NaN
  // The pinned ends matter to Expo: at t = 0 the InExpo formula gives 2^-10, not 0.
  if (t >= 1.f) return 1.f;
  constexpr float c1 = kBackOvershoot, c2 = c1 * 1.525f, c3 = c1 + 1.f;
  constexpr float c4 = 2.f * kPi / 3.f, c5 = 2.f * kPi / 4.5f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.f - std::cos(t * kPi / 2.f);
    case Ease::OutSine: return std::sin(t * kPi / 2.f);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.f) / 2.f;
    case Ease::InQuad: return inPow(t, 2);
    case Ease::OutQuad: return outPow(t, 2);
    case Ease::InOutQuad: return inOutPow(t, 2);
    case Ease::InCubic: return inPow(t, 3);
    case Ease::OutCubic: return outPow(t, 3);
    case Ease::InOutCubic: return inOutPow(t, 3);
    case Ease::InQuart: return inPow(t, 4);
    case Ease::OutQuart: return outPow(t, 4);
    case Ease::InOutQuart: return inOutPow(t, 4);
    case Ease::InQuint: return inPow(t, 5);
    case Ease::OutQuint: return outPow(t, 5);
    case Ease::InOutQuint: return inOutPow(t, 5);
    case Ease::InExpo: return std::exp2(10.f * t - 10.f);
    case Ease::OutExpo: return 1.f - std::exp2(-10.f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::exp2(20.f * t - 10.f) / 2.f : (2.f - std::exp2(-20.f * t + 10.f)) / 2.f;
    case Ease::InCirc: return 1.f - std::sqrt(1.f - t * t);
    case Ease::OutCirc: return std::sqrt(1.f - (t - 1.f) * (t - 1.f));
    case Ease::InOutCirc:
      return t < 0.5f ? (1.f - std::sqrt(1.f - 4.f * t * t)) / 2.f
                      : (std::sqrt(1.f - (-2.f * t + 2.f) * (-2.f * t + 2.f)) + 1.f) / 2.f;
    case Ease::InElastic: return -std::exp2(10.f * t - 10.f) * std::sin((t * 10.f - 10.75f) * c4);
    case Ease::OutElastic: return std::exp2(-10.f * t) * std::sin((t * 10.f - 0.75f) * c4) + 1.f;
    // At t = 0.5 the sine's argument is -1.125 * c5 = -pi/2, so both halves give 0.5.
    case Ease::InOutElastic:
      return t < 0.5f ? -(std::exp2(20.f * t - 10.f) * std::sin((20.f * t - 11.125f) * c5)) / 2.f
                      : std::exp2(-20.f * t + 10.f) * std::sin((20.f * t - 11.125f) * c5) / 2.f + 1.f;
    case Ease::InBack: return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack: {
      const float u = t - 1.f;
      return 1.f + c3 * u * u * u + c1 * u * u;
    }
    case Ease::InOutBack: {
      const float u = 2.f * t;
      return t < 0.5f ? u * u * ((c2 + 1.f) * u - c2) / 2.f
                      : ((u - 2.f) * (u - 2.f) * ((c2 + 1.f) * (u - 2.f) + c2) + 2.f) / 2.f;
    }
    case Ease::InBounce: return 1.f - outBounce(1.f - t);
    case Ease::OutBounce: return outBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.f - outBounce(1.f - 2.f * t)) / 2.f : (1.f + outBounce(2.f * t - 1.f)) / 2.f;
  }
  // Reached only by a value outside the enum, which then plays as Linear; name() answers the same
  // way.
  return t;
}

const char* name(Ease ease) {
  const int i = static_cast<int>(ease);
  return i >= 0 && i < kEaseCount ? kNames[i] : "Linear";
}

// The spelling must match exactly, case included; out is left alone when nothing matches.
bool parseEase(const char* text, Ease& out) {
  if (!text) return false;
  for (int i = 0; i < kEaseCount; ++i) {
    if (std::strcmp(text, kNames[i]) == 0) {
      out = static_cast<Ease>(i);
      return true;
    }
  }
  return false;
}

}  // namespace engine::tween
