#pragma once
// ToggleButton: a toggle that also colours its image by its state after each click — the
// pressed colour of its colour block while on, the normal colour while off.

#include "engine/ui/toggle.h"

class ToggleButton : public engine::Toggle {
 public:
  void onPointerClick(const engine::PointerEvent& e) override;
};
