#pragma once
// BaseButtonImage: a button that shows pressedImage while pressed and normalImage otherwise
// (sprite names, as the image takes them).

#include <string>

#include "framework/ui/base_button.h"

namespace Orlix::UI {

class BaseButtonImage : public BaseButton {
 public:
  std::string normalImage;
  std::string pressedImage;

  void onCreate() override;
  void onPointerDown(const engine::PointerEvent& e) override;
  void onPointerUp(const engine::PointerEvent& e) override;
};

}  // namespace Orlix::UI
