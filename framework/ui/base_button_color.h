#pragma once
// BaseButtonColor: a button that tints to pressedColor while pressed and back to the colour
// it had when created, each in 0.2 s.

#include "framework/ui/base_button.h"

namespace Orlix::UI {

class BaseButtonColor : public BaseButton {
 public:
  engine::Color pressedColor{200.f / 255.f, 200.f / 255.f, 200.f / 255.f, 1.f};

  void onCreate() override;
  void onPointerDown(const engine::PointerEvent& e) override;
  void onPointerUp(const engine::PointerEvent& e) override;

 protected:
  engine::Color normalColor;
};

}  // namespace Orlix::UI
