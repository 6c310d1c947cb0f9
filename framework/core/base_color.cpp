// Base's colour operations: on the object's image, else on its text label.

#include <fmt/format.h>

#include "engine/core/scene_object.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/core/base.h"
#include "framework/core/not_implemented_error.h"

namespace Orlix::Core {

namespace {

// Both accessors work on the common engine::Graphic, so Fade and Color need no separate path for
// images and text labels.
constexpr auto getColor = [](engine::Graphic& g) { return g.color(); };
constexpr auto setColor = [](engine::Graphic& g, engine::Color c) { g.setColor(c); };

}  // namespace

engine::Graphic& Base::ColorTarget(const char* operation) const {
  // The image is looked up first: on an object with both, the text label keeps its colour.
  if (auto* image = getComponent<engine::Image>()) return *image;
  if (auto* text = getComponent<engine::Text>()) return *text;
  throw NotImplementedError(fmt::format("{} on '{}': the object has neither an image nor a text label", operation, object().path()));
}

float Base::GetFade() { return ColorTarget("GetFade").color().a; }

void Base::SetFade(float alpha) {
  engine::Graphic& g = ColorTarget("SetFade");
  engine::Color c = g.color();
  // Red, green and blue are written back as read: (1, 0.5, 0, 1) with alpha 0.25 becomes (1, 0.5,
  // 0, 0.25). The value is not clamped here.
  c.a = alpha;
  g.setColor(c);
}

engine::Color Base::GetColor() { return ColorTarget("GetColor").color(); }

void Base::SetColor(const engine::Color& color) { ColorTarget("SetColor").setColor(color); }

Base::Tween Base::Fade(float endValue, float duration) {
  // The target is picked once, when the tween is made, and with neither graphic ColorTarget throws
  // before a tween exists.
  return Own(tweens().toAlpha(engine::Ref<engine::Graphic>(&ColorTarget("Fade")), getColor, setColor, endValue, duration));
}

Base::Tween Base::Color(const engine::Color& endValue, float duration) {
  return Own(tweens().to(engine::Ref<engine::Graphic>(&ColorTarget("Color")), getColor, setColor, endValue, duration));
}

}  // namespace Orlix::Core
