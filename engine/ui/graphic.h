#pragma once
// Graphic: the base of what a canvas draws (images, texts). It has a colour, a flag saying
// whether it takes pointer hits, and a tint that selectables' colour transitions set without
// touching the colour itself (so code and tweens may animate the colour of a button's image
// while the button shows its pressed tint). It draws with colour × tint, its alpha multiplied
// by the canvas groups above it.
//
// A graphic is drawn and hit only on a rectangle transform inside a Canvas.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
 public:
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  // Whether the event system finds this graphic under the pointer.
  bool raycastTarget() const { return raycastTarget_; }
  void setRaycastTarget(bool on) { raycastTarget_ = on; }

  Color tint() const { return tint_; }
  void setTint(Color c) { tint_ = c; }

  // The rectangle this graphic fills, or nullptr when its object has a plain transform.
  RectTransform* rectTransform() const;
  // The nearest canvas at or above this object, or nullptr.
  Canvas* canvas() const;
  // Colour × tint, with the alpha of the canvas groups above applied: what the front end paints.
  Color drawColor() const;

 private:
  Color color_ = Color::white();
  Color tint_ = Color::white();
  bool raycastTarget_ = true;
};

}  // namespace engine
