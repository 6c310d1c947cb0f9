#pragma once
// Finger drags of the battle. Each mover follows only the first finger, and only in a frame in
// which that finger moved; the frame it lands or lifts, and a resting finger, move nothing.
// Positions are written directly (no physics forces), height never changes:
//   moveLeftRight  the defender line, sideways: x + dx × 0.02 within −5.5 … 5.5
//   Extra_Move     the extra-move object: x + dx × 0.03 within min … max,
//                  z + dy × 0.03 within −49 … −43
//   extra_move2    the same as Extra_Move with x within 0.4 … 2.36
// The towers switch moveLeftRight and Extra_Move on and off as extra move starts and ends.

#include "engine/core/component.h"
#include "engine/input/touch.h"

namespace engine {
class RigidBody3D;
}

class moveLeftRight : public engine::Component {
 public:
  void onStart() override;
  void onUpdate() override;

 private:
  engine::Ref<engine::RigidBody3D> rg;
  float speed = 0.02f;
  engine::Touch touch;
};

class Extra_Move : public engine::Component {
 public:
  float min = 0.f;
  float max = 0.f;

  void onStart() override;
  void onUpdate() override;

 private:
  engine::Touch touch;
  float speedmodifier = 0.f;
};

class extra_move2 : public engine::Component {
 public:
  void onStart() override;
  void onUpdate() override;

 private:
  engine::Touch touch;
  float speedmodifier = 0.f;
};
