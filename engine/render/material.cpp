/*
 * Keeps texture offsets and scales in a short list searched by exact property name. Reads fall
 * back on neutral values and add nothing; writes go through slot, which adds an entry on first
 * use. If a loaded list repeats a name, the first entry is the one read and written.
 */
#include "engine/render/material.h"

#include "engine/assets/schema.h"

namespace engine {

void TextureSlot::describe(Schema<TextureSlot>& s) {
  s.field("property", &TextureSlot::property).field("offset", &TextureSlot::offset).field("scale", &TextureSlot::scale);
}

void Material::describe(Schema<Material>& s) {
  s.field("color", &Material::color).field("texture", &Material::texture).field("textures", &Material::textures);
}

const TextureSlot* Material::findSlot(std::string_view property) const {
  for (const TextureSlot& t : textures)
    if (t.property == property) return &t;
  return nullptr;
}

// The reference points into the vector and can dangle once another entry is added, so use it at
// once.
TextureSlot& Material::slot(std::string_view property) {
  for (TextureSlot& t : textures)
    if (t.property == property) return t;
  // Neutral values, so setting only the offset leaves the scale reading (1, 1) as before.
  textures.push_back(TextureSlot{std::string(property), Vec2(0.f), Vec2(1.f)});
  return textures.back();
}

Vec2 Material::getTextureOffset(std::string_view property) const {
  const TextureSlot* t = findSlot(property);
  return t ? t->offset : Vec2(0.f);
}

void Material::setTextureOffset(std::string_view property, Vec2 offset) { slot(property).offset = offset; }

Vec2 Material::getTextureScale(std::string_view property) const {
  const TextureSlot* t = findSlot(property);
  return t ? t->scale : Vec2(1.f);
}

void Material::setTextureScale(std::string_view property, Vec2 scale) { slot(property).scale = scale; }

}  // namespace engine
