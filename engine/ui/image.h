#pragma once
// Image: a sprite (or a plain colour without one) stretched over its rectangle, optionally
// drawn only in part: a Filled image shows fillAmount (0..1) of itself, growing from its
// fill origin, as loading and health bars do.
//
// Fill origins, by method: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial90 the
// corner 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right; Radial180 and Radial360 the
// edge 0 bottom, 1 left, 2 top, 3 right. Radial fills sweep clockwise unless fillClockwise
// is off.
//
// Sprite names follow the rules of sprite_library.h (checked when the image is created).

#include <string>

#include "engine/core/rect_transform.h"
#include "engine/render/sprite_library.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
 public:
  const std::string& sprite() const { return sprite_; }
  // Once the image is created, with a SpriteLibrary present, a name the library does not hold
  // throws std::invalid_argument and leaves the sprite as it was; an empty name is no sprite.
  void setSprite(const std::string& name);
  // The sprite's description, or nullptr for none.
  const SpriteAsset* spriteAsset() const;

  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  bool fillClockwise = true;
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1 (a value that is not a number counts as 0).
  void setFillAmount(float amount);
  int fillOrigin() const { return fillOrigin_; }
  // Clamped to 0..3.
  void setFillOrigin(int origin);

  // The part of the local rectangle a Filled image with a linear (horizontal or vertical)
  // method shows; the whole rectangle otherwise. Empty when there is no rectangle transform.
  Rect filledRect() const;

  void onCreate() override;

 private:
  std::string sprite_;
  float fillAmount_ = 1.f;
  int fillOrigin_ = 0;
};

}  // namespace engine
