#pragma once
// Scene-file names and fields of the GUI kit's components.
//   SoundButton: onSprite, offSprite (sprite names), isOn; needs Image; methods Toggle, SetOn(bool)
//   FirstRun:    no fields

namespace engine {
class Registry;
void registerGuiKit(Registry& registry);
}  // namespace engine
