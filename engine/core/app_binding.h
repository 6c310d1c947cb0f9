#pragma once
// AppBinding<Tag>: the one way static game state reaches an application. A binding is a weak
// reference (Ref) to an anchor that lives as a service of the bound application, so it ends
// with that application: a later application, even one at the same address, is never taken
// for it. Tag names the state (one binding per tag).
//
//   AppBinding<Data>::bind(app());                  // when a component of the game is created
//   AppBinding<Data>::require("Data").get<Store>();  // throws std::logic_error when none

#include <stdexcept>
#include <string>

#include "engine/core/application.h"
#include "engine/core/ref.h"

namespace engine {

template <class Tag>
class AppBinding {
 public:
  // Binds app (again, or in place of an earlier one). Cheap when app is already bound.
  static void bind(Application& app) {
    Anchor* a = current().get();
    if (a && &a->app == &app) return;
    Anchor* own = app.find<Anchor>();
    if (!own) own = &app.emplace<Anchor>(app);
    current() = Ref<Anchor>(own);
  }
  static void unbind() { current().reset(); }
  // The bound application, or nullptr when none is bound or it has ended.
  static Application* get() {
    Anchor* a = current().get();
    return a ? &a->app : nullptr;
  }
  static bool isBound(const Application& app) { return get() == &app; }
  // The bound application; throws std::logic_error naming `who` when none is bound.
  static Application& require(const char* who) {
    if (Application* app = get()) return *app;
    throw std::logic_error(std::string(who) + ": no application is bound (create its scene first)");
  }

 private:
  struct Anchor : Service, Trackable {
    explicit Anchor(Application& a) : app(a) {}
    Application& app;
  };
  static Ref<Anchor>& current() {
    static Ref<Anchor> anchor;
    return anchor;
  }
};

}  // namespace engine
