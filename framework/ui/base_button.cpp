/*
 * Forwards clicks to the callback list, stops animations on press and release, and works on the
 * image that onCreate caches. Img is the checked way to that image and throws when there is none.
 */
#include "framework/ui/base_button.h"

#include <stdexcept>

#include "engine/core/scene_object.h"
#include "engine/ui/image.h"

namespace Orlix::UI {

void BaseButton::onCreate() { image = engine::Ref<engine::Image>(getComponent<engine::Image>()); }

engine::Image& BaseButton::Img() {
  if (engine::Image* i = image.get()) return *i;
  throw std::logic_error("button on '" + object().path() + "' has no image");
}

bool BaseButton::wantsPointer(PointerKind kind) const {
  return kind == PointerKind::Down || kind == PointerKind::Up || kind == PointerKind::Click;
}

void BaseButton::onPointerClick(const engine::PointerEvent&) { onClick.invoke(this); }
void BaseButton::onPointerDown(const engine::PointerEvent&) { KillSequences(); }
void BaseButton::onPointerUp(const engine::PointerEvent&) { KillSequences(); }

bool BaseButton::IsRaycaseTarget() { return Img().raycastTarget(); }
void BaseButton::SetRaycastTarget(bool raycaseTarget) { Img().setRaycastTarget(raycaseTarget); }

void BaseButton::AnimateFadeShow(float time) {
  // Stopped first, so that a sequence still running cannot overwrite the start value set next; a
  // repeated call therefore begins again from zero.
  KillSequences();
  SetFade(0.f);
  Sequence({Fade(1.f, time).setEase(engine::tween::Ease::InSine)});
}

void BaseButton::AnimateScaleShow(float time) {
  KillSequences();
  SetScale(0.f);
  // OutBack overshoots its target, so the scale briefly passes 1 before settling there.
  Sequence({Scale(1.f, time).setEase(engine::tween::Ease::OutBack)});
}

}  // namespace Orlix::UI
