#pragma once
// Slider: a value between minValue and maxValue (whole numbers only, if asked) that the player
// sets by pressing or dragging along it. The value is always kept inside the range (bounds
// given in either order); changing it, or changing the range or the whole-numbers flag so
// that it moves, calls onValueChanged with the new value. Whole numbers round half to even.
//
// The fill rect (an object with a rectangle transform, usually the bar's filled part) is
// stretched from the start edge to the value's place along the slider's direction, and the
// handle rect is anchored at that place. The pointer sets the value by where it is along the
// fill rect's parent rectangle (the handle's parent without a fill, the slider's own rect
// without either).

#include "engine/core/ref.h"
#include "engine/ui/selectable.h"
#include "engine/ui/value_changed_list.h"

namespace engine {

class Registry;
class RectTransform;
class SceneObject;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
 public:
  float value() const;
  void setValue(float v);
  void setValueWithoutNotify(float v);
  float minValue() const { return min_; }
  void setMinValue(float v);
  float maxValue() const { return max_; }
  void setMaxValue(float v);
  bool wholeNumbers() const { return whole_; }
  void setWholeNumbers(bool on);
  // The value's place in the range, 0..1 (0 when the range is empty).
  float normalizedValue() const;
  void setNormalizedValue(float t);

  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<SceneObject> fillRect;
  Ref<SceneObject> handleRect;
  ValueChangedList<float> onValueChanged;

  bool wantsPointer(PointerKind kind) const override { return kind == PointerKind::Drag || Selectable::wantsPointer(kind); }
  void onPointerDown(const PointerEvent& e) override;
  void onPointerDrag(const PointerEvent& e) override;
  void onCreate() override;
  void onEnable() override;

 private:
  friend void registerUi(Registry&);
  float clampValue(float v) const;
  void set(float v, bool notify);
  // Re-clamps after the range changed; notifies when the value moved from `before`.
  void settle(float before);
  void updateVisuals();
  void setFromPointer(Vec2 screen);
  RectTransform* trackRect() const;

  // As the scene file gives them; the value is clamped when read and when the slider is
  // created, so the order of fields in a file does not matter.
  float value_ = 0.f;
  float min_ = 0.f;
  float max_ = 1.f;
  bool whole_ = false;
};

}  // namespace engine
