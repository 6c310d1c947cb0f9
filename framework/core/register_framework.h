#pragma once
// Registers the framework's component types, with their editor fields, under their qualified
// names ("Orlix::Core::Base", "Orlix::UI::CanvasElement", ...).

namespace engine {
class Registry;
}

namespace Orlix {

void registerFramework(engine::Registry& registry);

}  // namespace Orlix
