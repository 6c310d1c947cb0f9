#pragma once
// Scene-file names and fields of the user-interface components.
//   Canvas:        renderMode (ScreenSpaceOverlay|WorldSpace), sortingOrder, worldCamera
//   CanvasScaler:  uiScaleMode (ConstantPixelSize|ScaleWithScreenSize), scaleFactor,
//                  referenceResolution, matchWidthOrHeight, referencePixelsPerUnit
//   CanvasGroup:   alpha, interactable, blocksRaycasts, ignoreParentGroups
//   Image:         color, raycastTarget, sprite, imageType (Simple|Sliced|Tiled|Filled),
//                  fillMethod (Horizontal|Vertical|Radial90|Radial180|Radial360), fillAmount,
//                  fillOrigin, fillClockwise, preserveAspect
//   Text:          color, raycastTarget, text, font, fontSize, fontStyle, alignment
//                  (UpperLeft … LowerRight), richText, lineSpacing
//   Button:        interactable, transition (None|ColorTint), colors, targetGraphic, onClick;
//                  method Press
//   Slider:        the Button's fields but onClick, then value, minValue, maxValue,
//                  wholeNumbers, direction, fillRect, handleRect, onValueChanged
//   Toggle:        the Button's fields but onClick, then isOn, graphic, onValueChanged
// colors: {"normalColor", "highlightedColor", "pressedColor", "selectedColor",
//          "disabledColor", "colorMultiplier", "fadeDuration"}

namespace engine {
class Registry;
void registerUi(Registry& registry);
}  // namespace engine
