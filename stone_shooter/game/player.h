#pragma once
// Player: the wheeled cannon. While a game is played it glides toward the finger's x, stays
// inside the view and, while the finger is down, fires one pooled Bullet from each muzzle
// per volley at ShootSpeed volleys a second. Its hull is a trigger: a stone touching it ends
// the game (the stone freezes where it touched), a coin touching it is collected.

#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "framework/core/base.h"

namespace Quarrix {

class Player : public Orlix::Core::Base {
 public:
  // --- editor fields
  float _movementSpeed = 8.f;  // follow rate toward the touch x, per second
  float _boundOffset = 0.6f;   // distance kept between the centre and each edge of the view
  std::vector<engine::Ref<engine::SceneObject>> _bulletPositions;  // the muzzles, in firing order
  float _shootSpeed = 0.06f;  // volleys per second; its reciprocal is the cooldown
  int _shootPower = 1;        // damage of each bullet
  bool _useInspectorValues = false;  // keep the two values above at game start

  float ShootSpeed() const { return _shootSpeed; }
  float ShootPower() const { return static_cast<float>(_shootPower); }
  // x: smallest allowed x, y: largest, from the camera as it stood when the cannon was created.
  engine::Vec2 CameraBounds() const { return _cameraBounds; }
  bool CanShootNow() const { return _canShoot; }

  // Makes the hull a trigger, computes the bounds and subscribes to GameStarted. A cannon
  // without a main camera keeps the bounds at its own x (the error log says so).
  void onCreate() override;
  void onDestroy() override;
  void onUpdate() override;
  void onDisable() override;
  void onTriggerEnter2D(engine::Collider2D& other) override;

  void OnGameStarted();

 private:
  void CheckBounds();
  // Throws std::logic_error, before any bullet leaves, when a muzzle reference is empty. A
  // shoot speed that is not above 0 fires nothing (reported once).
  void Shoot();
  // The cooldown of `time` seconds, measured by summed frame times: one step per frame, the
  // first at once; it ends in the first step that finds no time left. Kept as plain state
  // stepped by the cannon's frame (not a coroutine), so volleys allocate nothing.
  void CanShoot(float time);
  void CoolDownStep();

  engine::Vec2 _cameraBounds{0.f};
  bool _canShoot = true;
  float cooldownLeft_ = 0.f;
  bool reportedNoSpeed_ = false;
};

// Half the width of what the main camera shows, in world units (0 without a main camera).
float cameraHalfWidth(const engine::Application& app);

}  // namespace Quarrix
