#include "frontend/svg_sprite_cache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/render/sprite_library.h"

namespace frontend {

namespace {

constexpr int kSmallest = 16, kLargest = 2048;

int sideFor(float pixels) {
  int side = kSmallest;
  while (side < kLargest && static_cast<float>(side) < pixels) side *= 2;
  return side;
}

}  // namespace

SDL_Texture* SvgSpriteCache::texture(const engine::SpriteAsset& sprite, float pixels) {
  if (sprite.svg.empty()) return nullptr;
  const int side = sideFor(std::isfinite(pixels) ? pixels : 0.f);
  auto it = entries_.find(sprite.svg);
  if (it != entries_.end() && it->second.side >= side) return it->second.texture.get();
  if (unreadable_.count(sprite.svg)) return nullptr;

  const std::filesystem::path path = assetsDir_ / sprite.svg;
  // The drawing fills the sprite's rectangle: its longer side gets `side` pixels.
  const float aspect = sprite.size.y > 0.f ? sprite.size.x / sprite.size.y : 1.f;
  const int w = aspect >= 1.f ? side : std::max(1, static_cast<int>(std::lround(side * aspect)));
  const int h = aspect >= 1.f ? std::max(1, static_cast<int>(std::lround(side / aspect))) : side;
  SurfacePtr surface;
  if (SDL_RWops* file = SDL_RWFromFile(path.string().c_str(), "rb")) {
    surface.reset(IMG_LoadSizedSVG_RW(file, w, h));
    SDL_RWclose(file);
  }
  TexturePtr tex(surface ? SDL_CreateTextureFromSurface(renderer_, surface.get()) : nullptr);
  if (!tex && it != entries_.end()) {
    it->second.side = side;  // keep the smaller picture rather than trying again each frame
    return it->second.texture.get();
  }
  if (!tex) {
    log_.error("cannot read the drawing of sprite '" + sprite.name + "' from " + path.string() + " (" + SDL_GetError() +
               "): it is drawn as its shape");
    unreadable_.insert(sprite.svg);
    return nullptr;
  }
  ++rasterisations_;
  SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex.get(), SDL_ScaleModeLinear);
  Entry& e = entries_[sprite.svg];
  // Draws queued earlier in this frame may still name the smaller picture, so it is kept; a
  // picture grows only a few times (a power of two each), so few are ever kept.
  if (e.texture) retired_.push_back(std::move(e.texture));
  e.texture = std::move(tex);
  e.side = side;
  return e.texture.get();
}

}  // namespace frontend
