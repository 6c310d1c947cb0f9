#pragma once
// SvgSpriteCache: the textures of sprites drawn as vector pictures. A picture is rasterised
// the first time it is asked for, at the smallest power-of-two size (16..2048 pixels on its
// longer side) that covers the size it is shown at, and kept; it is rasterised again only when
// it is shown larger than that, so a steady frame reads a cached texture and allocates nothing.
// A file that cannot be read is logged once and answers null from then on: its sprite is
// drawn as its shape.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "frontend/sdl_handles.h"

namespace engine {
struct SpriteAsset;
}

namespace frontend {

class SvgSpriteCache {
 public:
  SvgSpriteCache(SDL_Renderer* renderer, engine::Log& log, std::filesystem::path assetsDir)
      : renderer_(renderer), log_(log), assetsDir_(std::move(assetsDir)) {}

  // The texture of the sprite's drawing for `pixels` (its longer side on the output), or null
  // when the sprite has no drawing or it cannot be read.
  SDL_Texture* texture(const engine::SpriteAsset& sprite, float pixels);

  // How many times a picture was rasterised, for tests that check it is not done per frame.
  int rasterisations() const { return rasterisations_; }

 private:
  struct Entry {
    TexturePtr texture;
    int side = 0;  // the longer side it was rasterised at
  };
  SDL_Renderer* renderer_;
  engine::Log& log_;
  std::filesystem::path assetsDir_;
  std::map<std::string, Entry, std::less<>> entries_;
  std::set<std::string, std::less<>> unreadable_;
  std::vector<TexturePtr> retired_;  // pictures replaced by larger ones
  int rasterisations_ = 0;
};

}  // namespace frontend
