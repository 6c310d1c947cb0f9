/*
 * Gives the tween tests a plain object to animate and pairs of captureless getter and setter
 * lambdas that reach its fields. The tween helpers bind such a pair to the object through a Ref
 * and hand it to a Tweens service; step then moves that service's clocks, and a test reads the
 * result straight from the fields.
 */
#pragma once
// A tweenable test object and the accessors the tests bind to it.

#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/tween/tweens.h"

namespace tween_test {

using namespace engine;
using namespace engine::tween;

struct Widget : Trackable {
  float value = 0;
  float other = 0;
  Vec3 scale{1, 1, 1};
  Vec3 euler{0, 0, 0};
  Quat rotation = identityQuat();
  Color color = Color::white();
  std::string text;
  // Raised by setText even when the text is the same, so a test can tell a repeated write from
  // none.
  int textWrites = 0;
};

inline constexpr auto getValue = [](Widget& w) { return w.value; };
inline constexpr auto setValue = [](Widget& w, float v) { w.value = v; };
inline constexpr auto getOther = [](Widget& w) { return w.other; };
inline constexpr auto setOther = [](Widget& w, float v) { w.other = v; };
inline constexpr auto getScale = [](Widget& w) { return w.scale; };
inline constexpr auto setScale = [](Widget& w, Vec3 v) { w.scale = v; };
inline constexpr auto getColor = [](Widget& w) { return w.color; };
inline constexpr auto setColor = [](Widget& w, Color c) { w.color = c; };
inline constexpr auto getText = [](Widget& w) -> const std::string& { return w.text; };
inline constexpr auto setText = [](Widget& w, std::string_view t) {
  w.text.assign(t);
  ++w.textWrites;
};

inline Tween valueTween(Tweens& t, Widget& w, float end, float duration) {
  return t.to(Ref<Widget>(w), getValue, setValue, end, duration);
}
// The one end value fills all three axes: 1.4 means a scale of (1.4, 1.4, 1.4).
inline Tween scaleTween(Tweens& t, Widget& w, float end, float duration) {
  return t.to(Ref<Widget>(w), getScale, setScale, Vec3(end), duration);
}

// Runs `frames` updates of dt on scaled and unscaled time alike.
inline void step(Tweens& t, float dt, int frames = 1) {
  for (int i = 0; i < frames; ++i) t.update(dt, dt);
}

}  // namespace tween_test
