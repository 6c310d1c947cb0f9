#pragma once
// The live scene tree as JSON, in the scene-file format so that a dump reads back: the active
// scene's roots under "objects", the objects kept across loads under "persistent", every
// registered component with all its fields, components added by code under "unregistered".

#include "engine/assets/read_context.h"

namespace engine {

class Application;
class Registry;
class SceneObject;

Json dumpScene(const Application& app, const Registry& registry);
// With the registry installed on the application (installAssets).
Json dumpScene(const Application& app);
// One object and everything under it; references are written as paths from its scene's roots.
Json dumpObject(const SceneObject& object, const Registry& registry);

}  // namespace engine
