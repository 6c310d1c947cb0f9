#pragma once
// UIScaler: lays its canvas out at the device's own pixel size by making the canvas scaler's
// reference resolution the screen's resolution when it starts.

#include "engine/core/component.h"

namespace engine {
class CanvasScaler;
}

class UIScaler : public engine::Component {
 public:
  float resoX = 0.f;
  float resoY = 0.f;
  engine::Ref<engine::CanvasScaler> canS;

  void onStart() override;
};
