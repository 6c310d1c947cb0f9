/*
 * Sets and tweens the text label that onCreate caches. Calls go through GetTextComponent, so a
 * missing label throws before a tween is created. Each tween is passed through Own before it is
 * returned.
 */
#include "framework/ui/base_text.h"

#include <stdexcept>

#include "engine/core/scene_object.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/text.h"

namespace Orlix::UI {

namespace {
// Accessor pairs through which the tweens read and write the label; they capture nothing, and the
// label arrives as an argument.
constexpr auto getColor = [](engine::Text& t) { return t.color(); };
constexpr auto setColor = [](engine::Text& t, engine::Color c) { t.setColor(c); };
constexpr auto getText = [](engine::Text& t) -> const std::string& { return t.text(); };
constexpr auto setText = [](engine::Text& t, std::string_view s) { t.setText(std::string(s)); };
}  // namespace

void BaseText::onCreate() { textComponent = engine::Ref<engine::Text>(getComponent<engine::Text>()); }

engine::Text& BaseText::GetTextComponent() {
  if (engine::Text* t = textComponent.get()) return *t;
  throw std::logic_error("BaseText on '" + object().path() + "' has no text label");
}

void BaseText::SetText(const std::string& text) { GetTextComponent().setText(text); }

// Goes through the virtual string overload, so an override of that one also handles numbers.
void BaseText::SetText(int value) { SetText(std::to_string(value)); }

BaseText::Tween BaseText::TweenColor(const engine::Color& to, float duration) {
  return Own(tweens().to(engine::Ref<engine::Text>(&GetTextComponent()), getColor, setColor, to, duration));
}

BaseText::Tween BaseText::TweenFade(float to, float duration) {
  // Alpha is part of the colour, so the fade uses the same accessor pair as TweenColor.
  return Own(tweens().toAlpha(engine::Ref<engine::Text>(&GetTextComponent()), getColor, setColor, to, duration));
}

BaseText::Tween BaseText::TweenText(const std::string& to, float duration) {
  return Own(tweens().toText(engine::Ref<engine::Text>(&GetTextComponent()), getText, setText, to, duration));
}

}  // namespace Orlix::UI
