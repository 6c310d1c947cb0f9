#pragma once
// Material: how a renderer paints its surface: a colour, a texture, and per texture property
// an offset and a scale of the texture coordinates. Each renderer holds its own copy, so
// changing one renderer's material changes no other.
//
// In a scene file: {"color": [1, 1, 1, 1], "texture": "ice",
//                   "textures": [{"property": "_MainTex", "offset": [0, 0], "scale": [1, 1]}]}

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

template <class T>
class Schema;

struct TextureSlot {
  std::string property;
  Vec2 offset{0.f};
  Vec2 scale{1.f};
  static void describe(Schema<TextureSlot>& s);
};

struct Material {
  static constexpr const char* kMainTexture = "_MainTex";

  Color color = Color::white();
  std::string texture;  // texture asset name; empty for a plain colour
  std::vector<TextureSlot> textures;

  // An offset or scale of a property never set reads as (0, 0) or (1, 1).
  Vec2 getTextureOffset(std::string_view property) const;
  void setTextureOffset(std::string_view property, Vec2 offset);
  Vec2 getTextureScale(std::string_view property) const;
  void setTextureScale(std::string_view property, Vec2 scale);
  Vec2 mainTextureOffset() const { return getTextureOffset(kMainTexture); }
  void setMainTextureOffset(Vec2 offset) { setTextureOffset(kMainTexture, offset); }

  static void describe(Schema<Material>& s);

 private:
  TextureSlot& slot(std::string_view property);
  const TextureSlot* findSlot(std::string_view property) const;
};

}  // namespace engine
