#pragma once
// Toggle: an on/off switch. A click while interactable flips it; changing isOn calls
// onValueChanged with the new state. Its graphic (the check mark) is shown while on and hidden
// while off, through the graphic's tint alpha; the colour block tints the target graphic as
// for any selectable.
//
// Derived types may override onPointerClick and call Toggle::onPointerClick for the flip.

#include "engine/ui/selectable.h"
#include "engine/ui/value_changed_list.h"

namespace engine {

class Registry;

class Toggle : public Selectable {
 public:
  bool isOn() const { return isOn_; }
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on);

  Ref<Graphic> graphic;
  ValueChangedList<bool> onValueChanged;

  bool wantsPointer(PointerKind kind) const override { return kind == PointerKind::Click || Selectable::wantsPointer(kind); }
  void onPointerClick(const PointerEvent& e) override;
  void onEnable() override;

 private:
  friend void registerUi(Registry&);
  void showGraphic();

  bool isOn_ = true;
};

}  // namespace engine
