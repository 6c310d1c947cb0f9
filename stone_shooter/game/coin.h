#pragma once
// Coin: waits hidden inside its stone until the stone breaks, is then thrown out as a
// physical body, and is collected (and removed) when it touches the cannon.
//
// Its picture (_look, a child) is drawn inside the view: a coin the rules let roll past the
// view's side is drawn at the side, whole, while its body stays where physics put it.

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "framework/core/base.h"

namespace engine {
class RigidBody2D;
class Collider2D;
class SpriteRenderer;
}  // namespace engine

namespace Quarrix {

class Coin : public Orlix::Core::Base {
 public:
  // --- editor fields
  int _value = 5;
  engine::Vec2 _thrownVelocity{0.f};
  engine::Ref<engine::SpriteRenderer> _look;  // the coin's picture, on a child; may be empty

  int Value() const { return _value; }

  // Caches the body and collider, makes them kinematic and a trigger, hides the coin.
  void onCreate() override;
  // Out of the stone at its world place, visible, solid, dynamic, at _thrownVelocity.
  void Throw();
  // Removes the coin at the end of the frame (handlers of the pickup still read it).
  void OnPickedUp();
  // Keeps the picture inside the view.
  void onUpdate() override;

 private:
  void KeepLookInView();

  engine::Ref<engine::RigidBody2D> rigidBody_;
  engine::Ref<engine::Collider2D> collider_;
};

}  // namespace Quarrix
