#include "penguin_defense/combat/keep_in_sight.h"

#include <cmath>

#include "engine/core/application.h"
#include "engine/render/camera.h"

void KeepInSight::onStart() {
  placed_.clear();
  for (const auto& o : drawn) placed_.push_back(o ? o->transform().localPosition() : engine::Vec3(0.f));
}

namespace {
// A drawing centred this far in from either side of the view is left as placed without
// measuring it: a drawing narrower than three fifths of the screen is whole there.
constexpr float kClearOfTheSides = 0.3f;
}  // namespace

engine::Vec3 KeepInSight::shiftFor(const engine::Vec3& at) const {
  const engine::Camera* cam = engine::Camera::main(app());
  if (!cam || !(reach > 0.f)) return engine::Vec3(0.f);
  const engine::Vec3 seen = cam->worldToViewportPoint(at);
  if (seen.z > 0.f && seen.x >= kClearOfTheSides && seen.x <= 1.f - kClearOfTheSides) return engine::Vec3(0.f);
  const engine::Vec3 across = cam->transform().right();
  const engine::Vec3 centre = cam->viewportToScreenPoint(seen);
  const engine::Vec3 side = cam->worldToScreenPoint(at + across * reach);
  const float half = side.x - centre.x;  // pixels of `reach` at that depth
  if (centre.z <= 0.f || side.z <= 0.f || !(half > 0.f) || !std::isfinite(half)) return engine::Vec3(0.f);
  const float width = static_cast<float>(cam->pixelWidth());
  if (2.f * half >= width) return engine::Vec3(0.f);  // wider than the screen: nothing to gain
  float pixels = 0.f;
  if (centre.x - half < 0.f)
    pixels = half - centre.x;
  else if (centre.x + half > width)
    pixels = width - half - centre.x;
  return across * (pixels / half * reach);
}

void KeepInSight::onUpdate() {
  const engine::Vec3 at = transform().position();
  const engine::Vec3 shift = shiftFor(at);
  const engine::Vec3 local = shift == engine::Vec3(0.f) ? shift : transform().inverseTransformPoint(at + shift);
  // Written only when it changes: a placement set anew marks the drawing's chain as moved.
  for (size_t i = 0; i < drawn.size() && i < placed_.size(); ++i)
    if (engine::SceneObject* o = drawn[i].get(); o && o->transform().localPosition() != placed_[i] + local)
      o->transform().setLocalPosition(placed_[i] + local);
}
