#pragma once
// BaseText: a wrapper of the text label on the same object, for setting and tweening it.
// Without a label every use throws std::logic_error naming the object.

#include <string>

#include "engine/core/ref.h"
#include "framework/core/base.h"

namespace engine {
class Text;
}

namespace Orlix::UI {

class BaseText : public Core::Base {
 public:
  // Finds the label; a derived onCreate calls BaseText::onCreate first.
  void onCreate() override;

  virtual engine::Text& GetTextComponent();
  virtual void SetText(const std::string& text);
  // The decimal form of value.
  virtual void SetText(int value);
  virtual Tween TweenColor(const engine::Color& to, float duration);
  virtual Tween TweenFade(float to, float duration);
  // Types the label's text over to `to` within duration; markup is honoured, never scrambled.
  virtual Tween TweenText(const std::string& to, float duration);

 protected:
  engine::Ref<engine::Text> textComponent;
};

}  // namespace Orlix::UI
