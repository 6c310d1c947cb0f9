#pragma once
// Describes the motion and effect scripts to the component registry for scene files.

namespace engine {
class Registry;
}

void registerUtilitiesEffects(engine::Registry& registry);
