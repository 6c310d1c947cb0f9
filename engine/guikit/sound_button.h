#pragma once
// SoundButton: the menu's sound switch picture. It shows its "on" or its "off" sprite on the
// Image of its object; toggle() flips between them. It only shows the state: what the state
// means (volume, pause, stored keys) belongs to whoever toggles it.
//
// The picture is set when the component is created and on every later change. A missing
// Image logs an error naming the object; a sprite name the sprite library does not hold
// throws from the Image (std::invalid_argument).

#include <string>

#include "engine/core/component.h"

namespace engine {

class SoundButton : public Component {
 public:
  std::string onSprite;
  std::string offSprite;

  bool isOn() const { return on_; }
  void setOn(bool on);
  void toggle() { setOn(!on_); }

  void onCreate() override { show(); }

 private:
  void show();
  bool on_ = true;
};

}  // namespace engine
