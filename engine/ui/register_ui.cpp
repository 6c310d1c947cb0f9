/*
 * Ties the user-interface components to the names scene files use for them. The EnumNames tables
 * pair enumerators with their text, two templates add the fields that related components share,
 * and registerUi builds one schema per component from member pointers, accessors and callable
 * methods. The tables come before the code that uses them because C++ requires an explicit
 * specialisation to be declared before anything would instantiate the general template. The
 * strings are part of the scene-file format, so renaming a C++ member is harmless while changing
 * its string cuts off files that use the old one.
 */
#include "engine/ui/register_ui.h"

#include "engine/assets/ref_codec.h"
#include "engine/assets/registry.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/pickup_flight.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace engine {

// Each pair ties a string to an enumerator by name, so reordering the enum does not disturb the
// table. A new enumerator needs its own entry here to have a name.
template <>
struct EnumNames<RenderMode> {
  static constexpr std::pair<const char*, RenderMode> values[] = {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                                                                  {"WorldSpace", RenderMode::WorldSpace}};
};
template <>
struct EnumNames<ScaleMode> {
  static constexpr std::pair<const char*, ScaleMode> values[] = {{"ConstantPixelSize", ScaleMode::ConstantPixelSize},
                                                                 {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize}};
};
template <>
struct EnumNames<ImageType> {
  static constexpr std::pair<const char*, ImageType> values[] = {
      {"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Tiled", ImageType::Tiled}, {"Filled", ImageType::Filled}};
};
template <>
struct EnumNames<FillMethod> {
  static constexpr std::pair<const char*, FillMethod> values[] = {{"Horizontal", FillMethod::Horizontal},
                                                                  {"Vertical", FillMethod::Vertical},
                                                                  {"Radial90", FillMethod::Radial90},
                                                                  {"Radial180", FillMethod::Radial180},
                                                                  {"Radial360", FillMethod::Radial360}};
};
template <>
struct EnumNames<TextAnchor> {
  static constexpr std::pair<const char*, TextAnchor> values[] = {
      {"UpperLeft", TextAnchor::UpperLeft},     {"UpperCenter", TextAnchor::UpperCenter},   {"UpperRight", TextAnchor::UpperRight},
      {"MiddleLeft", TextAnchor::MiddleLeft},   {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
      {"LowerLeft", TextAnchor::LowerLeft},     {"LowerCenter", TextAnchor::LowerCenter},   {"LowerRight", TextAnchor::LowerRight}};
};
template <>
struct EnumNames<FontStyle> {
  // Bold and italic together are a single enumerator with its own name, not a combination of two
  // flags.
  static constexpr std::pair<const char*, FontStyle> values[] = {
      {"Normal", FontStyle::Normal}, {"Bold", FontStyle::Bold}, {"Italic", FontStyle::Italic}, {"BoldAndItalic", FontStyle::BoldAndItalic}};
};
template <>
struct EnumNames<Transition> {
  static constexpr std::pair<const char*, Transition> values[] = {{"None", Transition::None}, {"ColorTint", Transition::ColorTint}};
};
template <>
struct EnumNames<SliderDirection> {
  static constexpr std::pair<const char*, SliderDirection> values[] = {{"LeftToRight", SliderDirection::LeftToRight},
                                                                       {"RightToLeft", SliderDirection::RightToLeft},
                                                                       {"BottomToTop", SliderDirection::BottomToTop},
                                                                       {"TopToBottom", SliderDirection::TopToBottom}};
};

namespace {

// Fields every graphic and every selectable has, added to a derived type's schema.
template <class T>
Schema<T>& graphicFields(Schema<T>& s) {
  // The template keyword is needed because s has a type that depends on T; without it the < after
  // property would be parsed as less-than.
  return s.template property<Color>("color", &T::color, &T::setColor)
      .template property<bool>("raycastTarget", &T::raycastTarget, &T::setRaycastTarget);
}

// Separate from graphicFields because a Selectable is not a Graphic: it only refers to one through
// targetGraphic. A field added here appears on Button, Slider and Toggle alike.
template <class T>
Schema<T>& selectableFields(Schema<T>& s) {
  // interactable is private in Selectable, so it goes through its accessors, while the other three
  // are public members and are bound directly.
  return s.template property<bool>("interactable", &T::interactable, &T::setInteractable)
      .template field<Transition>("transition", &T::transition)
      .template field<ColorBlock>("colors", &T::colors)
      .template field<Ref<Graphic>>("targetGraphic", &T::targetGraphic);
}

}  // namespace

void registerUi(Registry& registry) {
  registry.add<Canvas>("Canvas")
      .field("renderMode", &Canvas::renderMode)
      .field("sortingOrder", &Canvas::sortingOrder)
      .field("worldCamera", &Canvas::worldCamera);

  registry.add<CanvasScaler>("CanvasScaler")
      .field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .field("scaleFactor", &CanvasScaler::scaleFactor)
      .field("referenceResolution", &CanvasScaler::referenceResolution)
      .field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);

  // alpha is read and written through its accessors; the three flags are bound straight to their
  // members, so no setter runs for them.
  registry.add<CanvasGroup>("CanvasGroup")
      .property("alpha", &CanvasGroup::alpha, &CanvasGroup::setAlpha)
      .field("interactable", &CanvasGroup::interactable)
      .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);

  auto image = registry.add<Image>("Image");
  // The shared fields go in first, and the returned schema reference lets Image's own fields
  // continue the same chain.
  graphicFields(image)
      .property("sprite", &Image::sprite, &Image::setSprite)
      .field("imageType", &Image::type)  // "type" names the component itself in scene files
      .field("fillMethod", &Image::fillMethod)
      .property("fillAmount", &Image::fillAmount, &Image::setFillAmount)
      .property("fillOrigin", &Image::fillOrigin, &Image::setFillOrigin)
      .field("fillClockwise", &Image::fillClockwise)
      .field("preserveAspect", &Image::preserveAspect);

  auto text = registry.add<Text>("Text");
  graphicFields(text)
      .property("text", &Text::text, &Text::setText)
      .field("font", &Text::font)
      .field("fontSize", &Text::fontSize)
      .field("fontStyle", &Text::fontStyle)
      .field("alignment", &Text::alignment)
      .field("richText", &Text::richText)
      .field("lineSpacing", &Text::lineSpacing)
      .field("shrinkToFit", &Text::shrinkToFit);

  auto button = registry.add<Button>("Button");
  // Press exposes a method by name beside the fields, while onClick is the data describing the
  // calls to make.
  selectableFields(button).field("onClick", &Button::onClick).method("Press", &Button::press);

  auto slider = registry.add<Slider>("Slider");
  // value, minValue and maxValue bind the raw private members, not the setters. Through setValue,
  // a value of 50 read before a maxValue of 100 would be clamped to the default maximum of 1;
  // stored raw, it survives until the slider clamps it on creation. The private members are
  // reachable because Slider befriends registerUi itself, so these lines cannot move into a helper
  // function.
  selectableFields(slider)
      .field("value", &Slider::value_)
      .field("minValue", &Slider::min_)
      .field("maxValue", &Slider::max_)
      .field("wholeNumbers", &Slider::whole_)
      .field("direction", &Slider::direction)
      .field("fillRect", &Slider::fillRect)
      .field("handleRect", &Slider::handleRect)
      .field("onValueChanged", &Slider::onValueChanged)
      .method("SetValue", &Slider::setValue);

  auto toggle = registry.add<Toggle>("Toggle");
  // isOn writes the private flag directly, so loading a scene does not call onValueChanged,
  // whereas SetIsOn goes through the setter, which does on a change. For onValueChanged only the
  // calls listed in the scene file are read and written; listeners added by code are not.
  selectableFields(toggle)
      .field("isOn", &Toggle::isOn_)
      .field("graphic", &Toggle::graphic)
      .field("onValueChanged", &Toggle::onValueChanged)
      .method("SetIsOn", &Toggle::setIsOn);

  registry.add<PickupFlight>("PickupFlight")
      .field("target", &PickupFlight::target)
      .field("flightTime", &PickupFlight::flightTime)
      .field("landingPop", &PickupFlight::landingPop);
  // Registered by name alone, with no fields for a scene file to set.
  registry.add<FlyingPicture>("FlyingPicture");
}

}  // namespace engine
