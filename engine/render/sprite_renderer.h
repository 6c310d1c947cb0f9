#pragma once
// SpriteRenderer: draws a sprite of the SpriteLibrary at its transform, tinted by a colour and
// optionally mirrored. Its sprite's size in world units comes from the library (see
// sprite_library.h for the rules on names the library does not hold).

#include <string>

#include "engine/render/renderer.h"
#include "engine/render/sprite_library.h"

namespace engine {

class SpriteRenderer : public Renderer {
 public:
  const std::string& sprite() const { return sprite_; }
  // An empty name shows nothing. Once the renderer is created, with a SpriteLibrary present, a
  // name the library does not hold throws std::invalid_argument and leaves the sprite as it was
  // (before that, onCreate checks it).
  void setSprite(const std::string& name);
  // The sprite's description, or nullptr for none.
  const SpriteAsset* spriteAsset() const;

  Color color = Color::white();
  bool flipX = false;
  bool flipY = false;

  // The sprite's box in its own units, around the transform's origin: the transform's scale
  // and rotation are not applied. Empty (zero size) without a sprite.
  Bounds localBounds() const;
  // The world-space box around the sprite as the transform places, turns and scales it.
  Bounds bounds() const override;

  // Refuses a sprite name the library does not hold (see setSprite).
  void onCreate() override;

 private:
  std::string sprite_;
};

}  // namespace engine
