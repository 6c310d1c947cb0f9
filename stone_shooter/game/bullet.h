#pragma once
// Bullet: the cannon's pooled projectile. Taken from the pool it flies at _bulletVelocity
// (kinematic, a trigger) until it rises above y 7 or hits a stone; either way it goes back
// to its pool, once.

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "framework/pool/poolable_element.h"

namespace engine {
class RigidBody2D;
class Collider2D;
}  // namespace engine

namespace Quarrix {

class Bullet : public Orlix::Pool::PoolableElement {
 public:
  // Above this world y a bullet returns itself to its pool.
  static constexpr float kReturnHeight = 7.0f;

  engine::Vec2 _bulletVelocity{0.f, 10.f};  // editor field, world units per second

  int ShootPower() const { return shootPower_; }
  void SetShootPower(int power) { shootPower_ = power; }

  // Whether it is out of its pool now (a stone takes only bullets that are out).
  bool IsOut() const { return out_; }

  // Caches the body and collider, makes them kinematic and a trigger.
  void onCreate() override;
  void onUpdate() override;
  void OnRetrieved() override;
  void OnReturned() override;

  // Back to the pool unless it is already there.
  void ReturnToPool();

 private:
  engine::Ref<engine::RigidBody2D> rigidBody_;
  engine::Ref<engine::Collider2D> collider_;
  int shootPower_ = 0;
  bool out_ = false;
};

}  // namespace Quarrix
