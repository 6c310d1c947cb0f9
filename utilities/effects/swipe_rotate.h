#pragma once
// SwipeRotate: spins its object about the world's vertical axis as the first finger slides
// sideways (a model viewer's turntable). Only a finger that moved this frame turns it.

#include "engine/core/component.h"

class SwipeRotate : public engine::Component {
 public:
  float rotationSpeed = 0.2f;  // degrees per pixel of sideways finger movement

  void onUpdate() override;
};
