#pragma once
// BaseButton: a button whose hit area is the image on its object. The interface event system
// delivers press, release and click; a click invokes onClick. Press and release stop a
// running appearance animation; the variants (BaseButtonColor, BaseButtonImage,
// BaseButtonScale) animate them. Without an image, every use of it throws std::logic_error
// naming the object.

#include "engine/assets/callback_list.h"
#include "engine/core/ref.h"
#include "framework/core/base.h"

namespace engine {
class Image;
}

namespace Orlix::UI {

class BaseButton : public Core::Base {
 public:
  // Invoked in order on every click (editor data).
  engine::CallbackList onClick;

  // Finds the image; a derived onCreate calls BaseButton::onCreate first.
  void onCreate() override;
  bool wantsPointer(PointerKind kind) const override;
  void onPointerClick(const engine::PointerEvent& e) override;
  void onPointerDown(const engine::PointerEvent& e) override;
  void onPointerUp(const engine::PointerEvent& e) override;

  // Whether the image takes pointer hits.
  virtual bool IsRaycaseTarget();
  virtual void SetRaycastTarget(bool raycaseTarget);
  // From transparent to opaque (ease InSine), as one tracked sequence.
  virtual void AnimateFadeShow(float time = 0.3f);
  // From nothing to full size (ease OutBack), as one tracked sequence.
  virtual void AnimateScaleShow(float time = 0.3f);

 protected:
  engine::Image& Img();
  engine::Ref<engine::Image> image;
};

}  // namespace Orlix::UI
