#pragma once
// Stone: a target with hit points written on it. Bullets take its HP; at zero it breaks:
// its hidden child stones fly out on their own, its coins are thrown, StoneBroken is raised
// and the stone is removed at the end of the frame.
//
// A stone breaks once: contacts that reach it after its break (later contacts of the same
// physics step, before its removal) are ignored, so StoneBroken is raised and counted once.

#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/component.h"

namespace engine {
class RigidBody2D;
class Collider2D;
class Text;
}  // namespace engine

namespace Quarrix {

class Coin;

class Stone : public engine::Component {
 public:
  // --- editor fields
  engine::Vec2 _startFlyingVelocity{0.f};
  int _hp = 20;
  engine::Ref<engine::Text> _hpText;
  std::vector<engine::Ref<Stone>> _childStones;
  std::vector<engine::Ref<Coin>> _coins;

  const std::vector<engine::Ref<Stone>>& ChildStones() const { return _childStones; }
  int HP() const { return _hp; }
  bool IsBroken() const { return broken_; }

  // Start flying: solid, dynamic, at _startFlyingVelocity.
  void EnableMovement();
  // Freeze: a trigger, kinematic, no linear or angular velocity.
  void DisableMovement();
  // Sets the HP and writes it (short form) on the stone.
  void UpdateHP(int newHP);

  // Caches the body and collider.
  void onCreate() override;
  // Hides the children and freezes them.
  void onStart() override;
  void onTriggerEnter2D(engine::Collider2D& other) override;

 private:
  void StoneBroken();
  void DropChildStones();
  void DropCoins();

  engine::Ref<engine::RigidBody2D> rigidBody_;
  engine::Ref<engine::Collider2D> collider_;
  bool broken_ = false;
};

}  // namespace Quarrix
