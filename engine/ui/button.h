#pragma once
// Button: runs its click list when clicked (a pointer pressed and released over it) while it
// is interactable; its colour block shows normal, pressed and disabled states on its target
// graphic.

#include "engine/assets/callback_list.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable {
 public:
  CallbackList onClick;

  // Clicks the button from code: the click list runs if the button is active, enabled and
  // interactable, as for a click by the pointer.
  void press();

  bool wantsPointer(PointerKind kind) const override { return kind == PointerKind::Click || Selectable::wantsPointer(kind); }
  void onPointerClick(const PointerEvent& e) override;
};

}  // namespace engine
