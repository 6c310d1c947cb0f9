/*
 * Moves battle objects by writing clamped positions from the first finger's movement. An update
 * first asks movedFirstTouch and leaves the transform alone when it answers false. The two
 * in-plane movers share dragInPlane and differ in their x bounds, while the line mover clamps x
 * itself.
 */
#include "penguin_defense/combat/drag_movers.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics3d/rigid_body3d.h"
#include "penguin_defense/combat/scene_links.h"

namespace {

constexpr float kLineBound = 5.5f;
constexpr float kDepthMin = -49.f;
constexpr float kDepthMax = -43.f;
constexpr float kExtraSpeed = 0.03f;
constexpr float kFixedMin = 0.4f;
constexpr float kFixedMax = 2.36f;

// The first finger when it moved this frame.
bool movedFirstTouch(const engine::Component& c, engine::Touch& out) {
  const auto* input = c.app().find<engine::Input>();
  if (!input || input->touchCount() < 1) return false;
  // The touch is copied out before its phase is tested, so the caller's member also changes in
  // frames that move nothing.
  out = input->touch(0);
  return out.phase == engine::TouchPhase::Moved;
}

// Bounds that a scene gave in the wrong order still make a range.
float bounded(float v, float a, float b) { return std::clamp(v, std::min(a, b), std::max(a, b)); }

// Vertical finger movement drives z, not height. With perPixel 0.03 and z at −43.2, a delta.y of
// 10 gives −42.9, which is held at −43.
void dragInPlane(engine::Transform& t, const engine::Vec2& delta, float perPixel, float minX, float maxX) {
  engine::Vec3 p = t.position();
  p.x = bounded(p.x + delta.x * perPixel, minX, maxX);
  p.z = bounded(p.z + delta.y * perPixel, kDepthMin, kDepthMax);
  t.setPosition(p);
}

}  // namespace

void moveLeftRight::onStart() {
  rg = engine::Ref<engine::RigidBody3D>(getComponent<engine::RigidBody3D>());
  if (!rg) combat::reportProblem(*this, "no RigidBody3D on the defender line");
}

void moveLeftRight::onUpdate() {
  if (!movedFirstTouch(*this, touch)) return;
  // The line is its rigid body's object, which is this one.
  engine::Transform& t = rg ? rg->transform() : transform();
  engine::Vec3 p = t.position();
  // From x = 5.4 a delta of 10 pixels adds 0.2, and the resulting 5.6 is cut to 5.5.
  p.x = std::clamp(p.x + touch.deltaPosition.x * speed, -kLineBound, kLineBound);
  t.setPosition(p);
}

void Extra_Move::onStart() { speedmodifier = kExtraSpeed; }

void Extra_Move::onUpdate() {
  if (!movedFirstTouch(*this, touch)) return;
  dragInPlane(transform(), touch.deltaPosition, speedmodifier, min, max);
}

void extra_move2::onStart() { speedmodifier = kExtraSpeed; }

void extra_move2::onUpdate() {
  if (!movedFirstTouch(*this, touch)) return;
  dragInPlane(transform(), touch.deltaPosition, speedmodifier, kFixedMin, kFixedMax);
}
