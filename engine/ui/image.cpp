/*
 * Validates an image's sprite name against the sprite library and trims its local rectangle to the
 * part a linear fill shows.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"

namespace engine {

void Image::setSprite(const std::string& name) {
  // The lookup comes before the assignment, so when it throws the old name stays.
  if (isCreated()) lookUpSprite(app(), name, "Image", object());
  sprite_ = name;
}

const SpriteAsset* Image::spriteAsset() const { return lookUpSprite(app(), sprite_, "Image", object()); }

void Image::onCreate() { lookUpSprite(app(), sprite_, "Image", object()); }

void Image::setFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.f : std::clamp(amount, 0.f, 1.f); }

void Image::setFillOrigin(int origin) { fillOrigin_ = std::clamp(origin, 0, 3); }

Rect Image::filledRect() const {
  const RectTransform* rt = rectTransform();
  if (!rt) return {};
  Rect r = rt->rect();
  if (type != ImageType::Filled) return r;
  if (fillMethod == FillMethod::Horizontal) {
    const float w = r.size.x * fillAmount_;
    // Filling from the right moves the left edge: width 200 at 0.25 gives w 50 and min.x up by
    // 150.
    if (fillOrigin_ == 1) r.min.x += r.size.x - w;
    r.size.x = w;
  } else if (fillMethod == FillMethod::Vertical) {
    const float h = r.size.y * fillAmount_;
    if (fillOrigin_ == 1) r.min.y += r.size.y - h;
    r.size.y = h;
  }
  return r;
}

}  // namespace engine
