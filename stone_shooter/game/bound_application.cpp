#include "stone_shooter/game/bound_application.h"

#include <stdexcept>
#include <string>

#include "engine/core/application.h"
#include "engine/core/ref.h"

namespace Quarrix {

namespace {

// Lives as a service of the bound application, so the weak handle to it dies with that
// application.
struct Anchor : engine::Service, engine::Trackable {
  explicit Anchor(engine::Application& a) : app(a) {}
  engine::Application& app;
};

engine::Ref<Anchor>& current() {
  static engine::Ref<Anchor> anchor;
  return anchor;
}

}  // namespace

void BoundApplication::Bind(engine::Application& app) {
  Anchor* a = current().get();
  if (a && &a->app == &app) return;
  Anchor* own = app.find<Anchor>();
  if (!own) own = &app.emplace<Anchor>(app);
  current() = engine::Ref<Anchor>(own);
}

engine::Application& BoundApplication::Get(const char* who) {
  Anchor* a = current().get();
  if (!a) throw std::logic_error(std::string(who) + ": no stone shooter application is bound (create its scene first)");
  return a->app;
}

bool BoundApplication::IsBound() { return current().get() != nullptr; }

}  // namespace Quarrix
