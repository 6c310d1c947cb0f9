#pragma once
// ScrolingTexture: slides the main texture of its object's renderer sideways at a steady pace
// (water, conveyor belts), by the time since the application started.

#include "engine/core/component.h"

namespace engine {
class Renderer;
}

class ScrolingTexture : public engine::Component {
 public:
  float scrollSpeed = 0.5f;  // texture widths per second
  engine::Ref<engine::Renderer> rend;

  void onStart() override;
  void onUpdate() override;
};
