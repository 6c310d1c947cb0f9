#pragma once
// Registers the stone shooter's component types, with their editor fields, under their
// qualified names ("Quarrix::Player", "Quarrix::UI::Menu", ...). The framework's types
// (registerFramework) and the engine's physics, render, UI, audio and animation types must
// be registered too for its scenes to read.

namespace engine {
class Registry;
}

namespace Quarrix {

void registerStoneShooter(engine::Registry& registry);

}  // namespace Quarrix
