/*
 * Turns a widget's state into the tint of its target graphic. Pointer and interactable changes set
 * pressed_ and call refreshTint, which works out the colour for the current state and either
 * paints it at once or starts a fade that onUpdate advances. The state itself is derived on each
 * call from pressed_ and isInteractable.
 */
#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/assets/schema.h"
#include "engine/core/application.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"

namespace engine {

void ColorBlock::describe(Schema<ColorBlock>& s) {
  s.field("normalColor", &ColorBlock::normalColor)
      .field("highlightedColor", &ColorBlock::highlightedColor)
      .field("pressedColor", &ColorBlock::pressedColor)
      .field("selectedColor", &ColorBlock::selectedColor)
      .field("disabledColor", &ColorBlock::disabledColor)
      .field("colorMultiplier", &ColorBlock::colorMultiplier)
      .field("fadeDuration", &ColorBlock::fadeDuration);
}

void Selectable::setInteractable(bool on) {
  interactable_ = on;
  // Dropping the press keeps the widget from showing as pressed when it is made interactable
  // again.
  if (!on) pressed_ = false;
  if (isCreated()) refreshTint(false);
}

bool Selectable::isInteractable() const { return interactable_ && CanvasGroup::allowsInteraction(object()); }

Selectable::State Selectable::currentState() const {
  if (!isInteractable()) return State::Disabled;
  return pressed_ ? State::Pressed : State::Normal;
}

Color Selectable::stateColor(State s) const {
  switch (s) {
    case State::Normal: return colors.normalColor;
    case State::Pressed: return colors.pressedColor;
    case State::Disabled: return colors.disabledColor;
  }
  return colors.normalColor;
}

void Selectable::onPointerDown(const PointerEvent&) {
  if (!isInteractable()) return;
  pressed_ = true;
  refreshTint(false);
}

void Selectable::onPointerUp(const PointerEvent&) {
  // Cleared without asking isInteractable, so a press that began before interaction went off still
  // ends.
  pressed_ = false;
  refreshTint(false);
}

void Selectable::onCreate() {
  if (targetGraphic) return;
  if (Image* img = getComponent<Image>())
    targetGraphic = Ref<Graphic>(img);
  else if (Graphic* g = getComponent<Graphic>())
    targetGraphic = Ref<Graphic>(g);
}

// Instant, because onDisable whitens the tint but leaves fadeTo_; a fading refresh could find its
// target unchanged and paint nothing.
void Selectable::onEnable() { refreshTint(true); }

void Selectable::onDisable() {
  pressed_ = false;
  // A disabled widget shows no state of its own.
  if (Graphic* g = targetGraphic.get(); g && transition == Transition::ColorTint) g->setTint(Color::white());
}

void Selectable::refreshTint(bool instant) {
  Graphic* g = targetGraphic.get();
  if (!g || transition != Transition::ColorTint) return;
  const Color c = stateColor(currentState());
  const float m = colors.colorMultiplier;
  const Color target{std::min(c.r * m, 1.f), std::min(c.g * m, 1.f), std::min(c.b * m, 1.f), std::min(c.a * m, 1.f)};
  if (instant || colors.fadeDuration <= 0.f) {
    g->setTint(target);
    fadeFrom_ = fadeTo_ = target;
    fadeElapsed_ = std::max(colors.fadeDuration, 0.f);
    return;
  }
  // onUpdate asks every frame; without this return each call would restart the fade.
  if (target == fadeTo_) return;
  // Starts from the tint now showing, so a fade cut short does not jump.
  fadeFrom_ = g->tint();
  fadeTo_ = target;
  fadeElapsed_ = 0.f;
}

void Selectable::onUpdate() {
  // Group flags above can change without a call to this widget, so the state is polled.
  refreshTint(false);
  Graphic* g = targetGraphic.get();
  if (!g || transition != Transition::ColorTint || fadeElapsed_ >= colors.fadeDuration) return;
  fadeElapsed_ += app().time().unscaledDeltaTime();
  g->setTint(lerp(fadeFrom_, fadeTo_, std::min(fadeElapsed_ / colors.fadeDuration, 1.f)));
}

}  // namespace engine
