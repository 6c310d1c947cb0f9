/*
 * Bind, Get and IsBound all go through the one AppBinding for this class, so they see the same
 * application. IsBound lets a caller test first where Get would throw.
 */
#include "stone_shooter/game/bound_application.h"

#include <stdexcept>
#include <string>

#include "engine/core/app_binding.h"

namespace Quarrix {

using Binding = engine::AppBinding<BoundApplication>;

void BoundApplication::Bind(engine::Application& app) { Binding::bind(app); }

engine::Application& BoundApplication::Get(const char* who) {
  if (engine::Application* app = Binding::get()) return *app;
  throw std::logic_error(std::string(who) + ": no stone shooter application is bound (create its scene first)");
}

bool BoundApplication::IsBound() { return Binding::get() != nullptr; }

}  // namespace Quarrix
