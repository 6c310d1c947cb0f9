/*
 * Keeps a fixed pool of pictures and sends one along a curve at each launch. onStart gathers and
 * hides them, launchFromScreen takes the next in turn and starts two tweens, one for progress
 * along the arc and one for scale, and land hides the picture again, counts it and pops the
 * target. Whether a picture's object is active is what marks it as in the air.
 */
#include "engine/ui/pickup_flight.h"

#include "engine/core/application.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/tweens.h"

namespace engine {

namespace {

constexpr float kStartScale = 1.25f, kEndScale = 0.8f;
constexpr float kPopTime = 0.08f;
// How far the arc bulges to the side of the straight line, as a share of its length.
constexpr float kBulge = 0.25f;

constexpr auto getScale = [](Transform& t) { return t.localScale(); };
constexpr auto setScale = [](Transform& t, Vec3 s) { t.setLocalScale(s); };

}  // namespace

void FlyingPicture::aim(const Vec3& from, const Ref<SceneObject>& target) {
  from_ = from;
  target_ = target;
  setProgress(0.f);
}

void FlyingPicture::setProgress(float t) {
  progress_ = t;
  // Without a target the arc closes on its own start, so the picture stays there.
  const Vec3 to = target_ ? target_->transform().position() : from_;
  // A quadratic arc through a point beside the middle of the straight line.
  const Vec3 line = to - from_;
  // From (0,0) to (100,0) the control point is (50,25), and the curve at t = 0.5 passes through
  // (50,12.5).
  const Vec3 via = from_ + line * 0.5f + Vec3(-line.y, line.x, 0.f) * kBulge;
  const float u = 1.f - t;
  Vec3 p = from_ * (u * u) + via * (2.f * u * t) + to * (t * t);
  p.z = transform().position().z;
  transform().setPosition(p);
}

void PickupFlight::onStart() {
  for (FlyingPicture* p : object().getComponentsInChildren<FlyingPicture>(true)) {
    pictures_.emplace_back(p);
    p->object().setActive(false);
  }
  if (target) targetScale_ = target->transform().localScale();
}

int PickupFlight::flying() const {
  int n = 0;
  for (const auto& p : pictures_)
    if (p && p->object().activeSelf()) ++n;
  return n;
}

void PickupFlight::launchFromWorld(const Vec3& world) {
  if (const Camera* camera = Camera::main(app())) {
    const Vec3 s = camera->worldToScreenPoint(world);
    launchFromScreen({s.x, s.y});
  } else {
    const auto& screen = app().get<Screen>();
    launchFromScreen({screen.width() * 0.5f, screen.height() * 0.5f});
  }
}

void PickupFlight::launchFromScreen(Vec2 screen) {
  FlyingPicture* picture = nullptr;
  // Bounded by the pool size, so entries whose picture is gone are skipped and an empty pool never
  // reaches the modulo.
  for (size_t tries = 0; tries < pictures_.size() && !picture; ++tries) {
    picture = pictures_[next_].get();
    next_ = (next_ + 1) % pictures_.size();
  }
  if (!picture) return;
  // One still in the air lands now and starts again.
  picture->flight.kill(true);
  picture->shrink.kill();
  // Must follow the kill, since landing a flight in the air deactivates the picture.
  picture->object().setActive(true);
  picture->transform().setLocalScale(Vec3(kStartScale));
  picture->aim(Vec3(screen.x, screen.y, 0.f), target);

  auto& tweens = tween::tweensOf(app());
  picture->flight = tweens
                        .to(
                            Ref<FlyingPicture>(picture), [](FlyingPicture& p) { return p.progress(); },
                            [](FlyingPicture& p, float t) { p.setProgress(t); }, 1.f, flightTime)
                        .setEase(tween::Ease::InQuad)
                        .linkTo(*this)
                        .onComplete([this, picture] { land(*picture); });
  picture->shrink = tweens.to(Ref<Transform>(&picture->transform()), getScale, setScale, Vec3(kEndScale), flightTime).linkTo(*this);
}

void PickupFlight::land(FlyingPicture& picture) {
  picture.object().setActive(false);
  ++landed_;
  if (!target || pop_.isAlive()) return;
  Transform& t = target->transform();
  // Back to the size read at the start, so pops do not build on one another.
  t.setLocalScale(targetScale_);
  // Two yoyo loops of 0.08 s go up to targetScale_ times landingPop and back down.
  pop_ = tween::tweensOf(app())
             .to(Ref<Transform>(&t), getScale, setScale, targetScale_ * landingPop, kPopTime)
             .setLoops(2, tween::LoopType::Yoyo)
             .linkTo(*this);
}

}  // namespace engine
