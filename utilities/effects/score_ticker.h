#pragma once
// scoremanager: a label that counts up by one every frame from 989959, for attract screens.
// The number is shared by every instance: each resets it when created and each adds one per
// frame, so two instances make it climb by two.

#include "engine/core/component.h"

namespace engine {
class Text;
}

class scoremanager : public engine::Component {
 public:
  static constexpr int kStart = 989959;
  static int score;
  engine::Ref<engine::Text> text;

  void onCreate() override;
  void onUpdate() override;
};
