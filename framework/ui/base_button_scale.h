#pragma once
// BaseButtonScale: a button that shrinks to 0.8 in 0.1 s while pressed and grows back to 1
// in 0.1 s on release.

#include "framework/ui/base_button.h"

namespace Orlix::UI {

class BaseButtonScale : public BaseButton {
 public:
  void onPointerDown(const engine::PointerEvent& e) override;
  void onPointerUp(const engine::PointerEvent& e) override;
};

}  // namespace Orlix::UI
