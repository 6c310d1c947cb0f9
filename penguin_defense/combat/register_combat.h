#pragma once
// Describes the battle's components (towers, shooters, enemies, weapons, touch controls) to
// the component registry, under the names scene files use.

namespace engine {
class Registry;
}

void registerCombat(engine::Registry& registry);
