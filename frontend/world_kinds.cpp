#include "frontend/world_kinds.h"

#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/sprite_renderer.h"

namespace frontend {

namespace {

WorldKinds::Kind cast(const engine::Component& c) {
  if (dynamic_cast<const engine::MeshRenderer*>(&c)) return WorldKinds::Kind::Mesh;
  if (dynamic_cast<const engine::ParticleEffect*>(&c)) return WorldKinds::Kind::Effect;
  if (dynamic_cast<const engine::SpriteRenderer*>(&c)) return WorldKinds::Kind::Sprite;
  return WorldKinds::Kind::None;
}

}  // namespace

WorldKinds::Kind WorldKinds::of(const engine::Component& component) {
  const std::type_info* type = &typeid(component);
  // Open addressing on the type_info's address. One class may have more than one type_info
  // (one per shared library); each then has its own slot, of the same kind.
  size_t i = static_cast<size_t>((reinterpret_cast<uintptr_t>(type) >> 3) * 0x9E3779B97F4A7C15ULL >> 32) & (kSlots - 1);
  for (; slots_[i].type; i = (i + 1) & (kSlots - 1))
    if (slots_[i].type == type) return slots_[i].kind;
  const Kind kind = cast(component);
  if (kept_ < kMostKept) {
    slots_[i] = {type, kind};
    ++kept_;
  }
  return kind;
}

}  // namespace frontend
