#pragma once
// BoundApplication: the application whose settings store and device the stone shooter's
// static operations (Data, Tremlo) reach. The game's components bind their application when
// they are created; the binding ends with that application, after which a static operation
// throws std::logic_error instead of reaching a store that is gone.

namespace engine {
class Application;
}

namespace Quarrix {

class BoundApplication {
 public:
  // Binds app (again, or in place of an earlier one). Cheap when app is already bound.
  static void Bind(engine::Application& app);
  // The bound application; throws std::logic_error naming `who` when none is bound.
  static engine::Application& Get(const char* who);
  static bool IsBound();
};

}  // namespace Quarrix
