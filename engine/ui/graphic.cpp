/*
 * Looks up a graphic's rectangle, canvas and group alpha afresh on each call, keeping none of
 * them, and combines colour, tint and alpha into the painted colour.
 */
#include "engine/ui/graphic.h"

#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return object().rectTransform(); }

Canvas* Graphic::canvas() const { return object().getComponentInParent<Canvas>(); }

Color Graphic::drawColor() const {
  Color c{color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a};
  c.a *= CanvasGroup::effectiveAlpha(object());
  return c;
}

}  // namespace engine
