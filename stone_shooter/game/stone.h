#pragma once
// Stone: a target with hit points written on it. Bullets take its HP; at zero it breaks:
// its hidden child stones fly out on their own, its coins are thrown, StoneBroken is raised
// and the stone is removed at the end of the frame.
//
// Its cracks show the share of HP it has lost since it was last given HP: with n crack
// sprites, the k-th (from 1) shows once at least k/(n+1) of it is gone; none while whole.
//
// A hit lights the stone up: its flash (a light copy of its outline drawn over it) shows at
// once and fades in a tenth of a second.
//
// A stone breaks once: contacts that reach it after its break (later contacts of the same
// physics step, before its removal) are ignored, so StoneBroken is raised and counted once.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/component.h"

namespace engine {
class RigidBody2D;
class Collider2D;
class SpriteRenderer;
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
  engine::Ref<engine::SpriteRenderer> _cracks;
  std::vector<std::string> _crackSprites;  // lightest first
  engine::Ref<engine::SpriteRenderer> _flash;  // may be empty

  const std::vector<engine::Ref<Stone>>& ChildStones() const { return _childStones; }
  int HP() const { return _hp; }
  bool IsBroken() const { return broken_; }

  // Start flying: solid, dynamic, at _startFlyingVelocity.
  void EnableMovement();
  // Freeze: a trigger, kinematic, no linear or angular velocity.
  void DisableMovement();
  // Sets the HP, writes it (short form) on the stone and makes it the stone's whole HP.
  void UpdateHP(int newHP);

  // Caches the body and collider.
  void onCreate() override;
  // Hides the children and freezes them.
  void onStart() override;
  void onTriggerEnter2D(engine::Collider2D& other) override;
  // Fades the flash of the last hit.
  void onUpdate() override;

 private:
  void ShowHP();
  void StoneBroken();
  void DropChildStones();
  void DropCoins();

  engine::Ref<engine::RigidBody2D> rigidBody_;
  engine::Ref<engine::Collider2D> collider_;
  bool broken_ = false;
  int fullHP_ = 0;
  float flashLeft_ = 0.f;  // seconds of the last hit's flash still to show
};

}  // namespace Quarrix
