#pragma once
// Selectable: the base of the widgets a player presses (buttons, sliders, toggles). It is
// Normal, Pressed (a pointer went down on it and is still down) or Disabled (not
// interactable, or under a canvas group that is not), and shows its state by tinting its
// target graphic with the matching colour of its colour block, fading over fadeDuration
// seconds of unscaled time. Touch screens have no hover, so the highlighted colour is data
// only. Without a target graphic set, it takes the Image (else any graphic) on its object
// when created.
//
// A widget that is not interactable still receives the pointer (so nothing behind it does)
// but does nothing with it.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"

namespace engine {

template <class T>
class Schema;

struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.f};
  Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1.f};
  Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.f};
  Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
  float colorMultiplier = 1.f;
  float fadeDuration = 0.1f;
  static void describe(Schema<ColorBlock>& s);
};

enum class Transition { None, ColorTint };

class Selectable : public Component {
 public:
  enum class State { Normal, Pressed, Disabled };

  bool interactable() const { return interactable_; }
  void setInteractable(bool on);
  ColorBlock colors;
  Transition transition = Transition::ColorTint;
  Ref<Graphic> targetGraphic;

  // Interactable itself and not under a canvas group that turns interaction off.
  bool isInteractable() const;
  bool isPressed() const { return pressed_; }
  State currentState() const;

  bool wantsPointer(PointerKind kind) const override { return kind == PointerKind::Down || kind == PointerKind::Up; }
  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onUpdate() override;

 protected:
  // Brings the tint towards the current state's colour (at once with instant).
  void refreshTint(bool instant);

 private:
  Color stateColor(State s) const;

  bool interactable_ = true;
  bool pressed_ = false;
  Color fadeFrom_ = Color::white(), fadeTo_ = Color::white();
  float fadeElapsed_ = 0.f;
};

}  // namespace engine
