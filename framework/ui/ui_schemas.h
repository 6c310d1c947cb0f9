/*
 * Registers framework members on the schema of a derived type T through function templates.
 * describeCanvasElement and describeBaseButton first add their own fields, then run describeBase
 * for the shared activation methods, then add their own methods. Each function comes as a pair:
 * the lvalue overload does the work and returns the same schema for chaining, and the rvalue
 * overload serves a schema that is still a temporary.
 */
#pragma once
// The editor fields and callable methods of the framework's screens and buttons, for the
// registration of every type derived from them (each registered type lists its own fields):
//
//   Orlix::UI::describeCanvasElement(registry.add<Menu>("Quarrix::UI::Menu")).field(...);

#include "engine/assets/schema.h"
#include "engine/ui/image.h"
#include "framework/ui/base_button.h"
#include "framework/ui/canvas_element.h"

namespace Orlix::UI {

// Base's methods that callback lists may call.
template <class T>
engine::Schema<T>& describeBase(engine::Schema<T>& s) {
  // The cast makes a pointer to a member of T out of a pointer to a member of Base, so T must
  // derive from Base, and not virtually.
  s.method("Activate", static_cast<void (T::*)()>(&Core::Base::Activate));
  s.method("Deactivate", static_cast<void (T::*)()>(&Core::Base::Deactivate));
  return s;
}
template <class T>
engine::Schema<T> describeBase(engine::Schema<T>&& s) {
  // Inside this overload s has a name and so is an lvalue: the call picks the overload above and
  // does not recurse.
  describeBase(s);
  return s;
}

template <class T>
engine::Schema<T>& describeCanvasElement(engine::Schema<T>& s) {
  s.field("showTime", static_cast<float T::*>(&CanvasElement::showTime));
  s.field("hideTime", static_cast<float T::*>(&CanvasElement::hideTime));
  describeBase(s);
  s.method("Show", static_cast<void (T::*)()>(&CanvasElement::Show));
  s.method("InstantShow", static_cast<void (T::*)()>(&CanvasElement::InstantShow));
  s.method("Hide", static_cast<void (T::*)()>(&CanvasElement::Hide));
  s.method("InstantHide", static_cast<void (T::*)()>(&CanvasElement::InstantHide));
  return s;
}
template <class T>
engine::Schema<T> describeCanvasElement(engine::Schema<T>&& s) {
  describeCanvasElement(s);
  return s;
}

template <class T>
engine::Schema<T>& describeBaseButton(engine::Schema<T>& s) {
  s.field("onClick", static_cast<engine::CallbackList T::*>(&BaseButton::onClick));
  // The word template is required because the type of s depends on T; without it the < would be
  // read as a comparison.
  s.template needs<engine::Image>();
  describeBase(s);
  s.method("AnimateFadeShow", static_cast<void (T::*)(float)>(&BaseButton::AnimateFadeShow));
  s.method("AnimateScaleShow", static_cast<void (T::*)(float)>(&BaseButton::AnimateScaleShow));
  s.method("SetRaycastTarget", static_cast<void (T::*)(bool)>(&BaseButton::SetRaycastTarget));
  return s;
}
template <class T>
engine::Schema<T> describeBaseButton(engine::Schema<T>&& s) {
  describeBaseButton(s);
  return s;
}

}  // namespace Orlix::UI
