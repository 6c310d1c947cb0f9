#pragma once
// How the campaign's components reach each other and the engine: components on named scene
// objects, the settings store, sounds by name, and writes to labels, bars and sliders.
//
// A missing named object or component is reported once, when it is looked up, in the error
// log with the asking component's object; afterwards the empty reference is skipped quietly.

#include <string>
#include <string_view>

#include "engine/core/application.h"
#include "engine/core/component.h"
#include "engine/store/settings_store.h"

namespace engine {
class Text;
class Image;
class Slider;
}  // namespace engine

namespace campaign {

// Logs "<Type> on \"<path>\": <what>" to the error log.
void report(const engine::Component& who, std::string_view what);

// The T on the active object named objectName, or an empty Ref (reported) when either is missing.
template <class T>
engine::Ref<T> componentOn(const engine::Component& who, std::string_view objectName) {
  engine::SceneObject* o = who.app().find(objectName);
  T* found = o ? o->getComponent<T>() : nullptr;
  if (!found)
    report(who, o ? "no such component on \"" + std::string(objectName) + "\"" : "no scene object named \"" + std::string(objectName) + "\"");
  return engine::Ref<T>(found);
}

// The application's settings store; throws std::logic_error when none is installed.
inline engine::SettingsStore& store(const engine::Component& who) { return who.app().get<engine::SettingsStore>(); }

// Plays or stops an entry of the scene's sound table (reported when the scene has none).
void playSound(const engine::Component& who, std::string_view name);
void stopSound(const engine::Component& who, std::string_view name);

// Writes to widgets held by reference; an empty reference is skipped.
void setText(const engine::Ref<engine::Text>& label, const std::string& text);
void setFill(const engine::Ref<engine::Image>& image, float fraction);
void setSlider(const engine::Ref<engine::Slider>& slider, float value);

// fraction = part ÷ whole, 0 when whole is not above 0 (a bar without a whole stays empty).
float fillFraction(float part, float whole);

// Index clamped into a list of `size` entries (the last entry stands for every later one);
// -1 for an empty list.
int clampIndex(int index, size_t size);

}  // namespace campaign
