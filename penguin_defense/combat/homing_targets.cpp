/*
 * Caches world positions per object and checks them against the object's parent chain on each
 * request. positionOf finds the entry by life token, holds decides whether it still stands, and
 * take fills it again when it does not.
 */
#include "penguin_defense/combat/homing_targets.h"

#include <memory>

#include "engine/core/application.h"
#include "engine/core/transform.h"

HomingTargets& HomingTargets::of(engine::Application& app) {
  if (HomingTargets* t = app.find<HomingTargets>()) return *t;
  return app.add(std::make_unique<HomingTargets>());
}

bool HomingTargets::holds(const Entry& e, const engine::SceneObject& o) {
  const engine::SceneObject* p = &o;
  for (int k = 0; k < e.depth; ++k, p = p->parent()) {
    // The object now has fewer ancestors than when the entry was taken.
    if (!p) return false;
    const Link& link = e.chain[static_cast<size_t>(k)];
    if (link.object.token() != p->lifeToken() || link.version != p->transform().version()) return false;
  }
  return p == nullptr;  // the whole chain, up to the root
}

void HomingTargets::take(Entry& e, const engine::SceneObject& o) {
  int depth = 0;
  for (const engine::SceneObject* p = &o; p; p = p->parent()) {
    // Too deep, or a rect transform (whose place also follows its parent's rect): never kept.
    if (depth == kMaxDepth || p->transform().isRect()) {
      // Depth 0 marks the entry as free, even though some links may already be overwritten.
      e.depth = 0;
      return;
    }
    Link& link = e.chain[static_cast<size_t>(depth++)];
    link.object = engine::Ref<engine::SceneObject>(const_cast<engine::SceneObject*>(p));
    link.version = p->transform().version();
  }
  e.depth = depth;
  e.position = o.transform().position();
}

engine::Vec3 HomingTargets::positionOf(const engine::SceneObject& o) {
  Entry* room = nullptr;
  for (Entry& e : kept_) {
    if (e.depth > 0 && e.chain[0].object.token() == o.lifeToken()) {
      if (!holds(e, o)) take(e, o);
      return e.depth > 0 ? e.position : o.transform().position();
    }
    if (!room && (e.depth == 0 || !e.chain[0].object.alive())) room = &e;
  }
  if (!room) {
    // Entries of living objects are not evicted. With 64 of them, a 65th object has its position
    // computed on every request.
    if (kept_.size() >= kMaxKept) return o.transform().position();
    room = &kept_.emplace_back();
  }
  take(*room, o);
  return room->depth > 0 ? room->position : o.transform().position();
}
