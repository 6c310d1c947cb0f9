#pragma once
// The menu's sound switch picture ("SoundButton/Button", when the scene has one) shows what the
// player hears: "on" while sound is neither paused nor at volume 0, "off" otherwise. The mute
// switch and the volume slider show it after each change.

namespace engine {
class Application;
}

void showSoundState(engine::Application& app);
