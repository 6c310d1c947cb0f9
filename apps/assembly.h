#pragma once
// What every run of the application is made of: the component types of all modules, and the
// engine services a frame needs. The session, the games' integration tests and the benchmarks
// build their applications from these, so they run what the game runs.

#include "engine/assets/registry.h"

namespace engine {
class Application;
}

namespace arcade {

// Every module's component types (engine, framework, both games, utilities, the launcher).
engine::Registry registerEverything();

// The services that take part in every frame, in the order their stages run within a stage:
// input, user interface, 2D and 3D physics, tweens, animation. Audio, the device and the
// assets come from the caller, which chooses their outputs and folder.
void installFrameServices(engine::Application& app);

}  // namespace arcade
