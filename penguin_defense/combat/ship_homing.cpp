#include "penguin_defense/combat/ship_homing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/application.h"
#include "engine/core/transform.h"
#include "penguin_defense/combat/homing_targets.h"

namespace {

constexpr float kTurnRate = 0.2f;    // fraction of the remaining turn per second
constexpr float kHomingSpeed = 1.f;  // world units per second

// The rotation whose forward (+z) looks along direction with the world's up kept up. Looking
// straight up or down has no such rotation; then the world's forward stands in for up.
engine::Quat lookRotation(const engine::Vec3& direction) {
  const engine::Vec3 dir = glm::normalize(direction);
  engine::Vec3 up(0.f, 1.f, 0.f);
  if (std::abs(glm::dot(dir, up)) > 0.9999f) up = engine::Vec3(0.f, 0.f, 1.f);
  return glm::quatLookAtLH(dir, up);
}

}  // namespace

void shipmovee::onUpdate() {
  app().findAllWithTag("defend", tagged_);
  // The same objects as last frame (in the same lives) keep their references.
  const bool same = std::equal(tagged_.begin(), tagged_.end(), defenseurs.begin(), defenseurs.end(),
                               [](engine::SceneObject* o, const engine::Ref<engine::SceneObject>& r) {
                                 return r.rawUnchecked() == o && r.token() == o->lifeToken();
                               });
  if (!same) {
    defenseurs.clear();
    for (engine::SceneObject* o : tagged_) defenseurs.emplace_back(o);
  }
  FindCloset();
}

void shipmovee::FindCloset() {
  defenseur.reset();
  if (!targets_) targets_ = &HomingTargets::of(app());
  const engine::Vec3 here = transform().position();
  float best = std::numeric_limits<float>::infinity();
  engine::Vec3 target{0.f};
  for (const auto& ref : defenseurs) {
    engine::SceneObject* o = ref.get();
    if (!o) continue;
    const engine::Vec3 p = targets_->positionOf(*o);
    const engine::Vec3 d = p - here;
    const float dist = glm::dot(d, d);
    if (dist < best) {
      best = dist;
      defenseur = ref;
      target = p;
    }
  }
  if (!defenseur) return;

  engine::Transform& t = transform();
  const float dt = app().time().deltaTime();
  const engine::Vec3 toTarget = target - here;
  // Standing on the target gives no direction to turn to; the enemy then keeps its heading.
  if (glm::dot(toTarget, toTarget) > 1e-12f) t.setRotation(glm::normalize(glm::slerp(t.rotation(), lookRotation(toTarget), kTurnRate * dt)));
  t.setPosition(t.position() + t.forward() * (dt * kHomingSpeed));
}
