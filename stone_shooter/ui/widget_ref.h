#pragma once
// The widgets a screen names in its editor fields, reached with a clear error when a
// reference was left empty.

#include <stdexcept>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "framework/core/base.h"

namespace Quarrix::UI {

template <class T>
T& widget(const engine::Ref<T>& ref, const Orlix::Core::Base& screen, const char* field) {
  if (T* t = ref.get()) return *t;
  throw std::logic_error(screen.typeName() + " on '" + screen.object().path() + "': " + field + " is empty");
}

}  // namespace Quarrix::UI
