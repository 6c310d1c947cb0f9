#pragma once
// BrowserVibration: the page's vibration output. Each request buzzes the phone through the
// browser's vibration call, where the browser has one and lets the page use it (a browser
// without it, or one that refuses it before the player has touched the page, stays still).

#include "engine/device/vibration_output.h"

namespace web {

class BrowserVibration : public engine::VibrationOutput {
 public:
  // How long one default vibration lasts.
  static constexpr int kMilliseconds = 400;
  void vibrate() override;
};

}  // namespace web
