#pragma once
// WorldKinds: which kind of world drawing a component is (a lit mesh, a particle effect, a
// sprite, or none of them). It is decided once per class, by dynamic_cast, and then looked up
// by the class's type_info, so that a walk over the scene does not cast every component it
// meets three times a frame. Classes beyond the table's room are cast each time they are
// asked about; the table never grows, so it allocates nothing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

namespace engine {
class Component;
}

namespace frontend {

class WorldKinds {
 public:
  enum class Kind : uint8_t { None, Mesh, Effect, Sprite };
  Kind of(const engine::Component& component);

 private:
  static constexpr size_t kSlots = 256, kMostKept = kSlots / 2;
  struct Slot {
    const std::type_info* type = nullptr;
    Kind kind = Kind::None;
  };
  std::array<Slot, kSlots> slots_{};
  size_t kept_ = 0;
};

}  // namespace frontend
