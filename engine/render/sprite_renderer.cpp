/*
 * Checks a renderer's sprite name through lookUpSprite and derives its box from the sprite's size
 * and pivot, first locally, then in the world.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/core/application.h"

namespace engine {


void SpriteRenderer::setSprite(const std::string& name) {
  if (isCreated()) lookUpSprite(app(), name, "SpriteRenderer", object());
  sprite_ = name;
}

void SpriteRenderer::onCreate() { lookUpSprite(app(), sprite_, "SpriteRenderer", object()); }

const SpriteAsset* SpriteRenderer::spriteAsset() const {
  return lookUpSprite(app(), sprite_, "SpriteRenderer", object());
}

Bounds SpriteRenderer::localBounds() const {
  const SpriteAsset* s = spriteAsset();
  if (!s) return {};
  // The box's centre relative to the pivot: pivot (0.5, 0.25) with size (1, 2) gives (0, 0.5), and
  // flipY makes it (0, -0.5).
  Vec2 centre = (Vec2(0.5f) - s->pivot) * s->size;
  if (flipX) centre.x = -centre.x;
  if (flipY) centre.y = -centre.y;
  return {Vec3(centre, 0.f), Vec3(s->size, 0.f)};
}

Bounds SpriteRenderer::bounds() const {
  const Bounds local = localBounds();
  if (local.size == Vec3(0.f)) return {transform().position(), Vec3(0.f)};
  return worldBounds(transform(), local);
}

}  // namespace engine
