/*
 * Computes the offset from total time instead of adding to it, so uneven frames cause no drift: at
 * speed 0.5, three seconds give 1.5.
 */
#include "utilities/effects/scrolling_texture.h"

#include "engine/core/application.h"
#include "engine/render/renderer.h"

void ScrolingTexture::onStart() {
  rend = engine::Ref<engine::Renderer>(getComponent<engine::Renderer>());
  if (!rend) app().log().error("ScrolingTexture on \"" + object().path() + "\": no renderer on the object");
}

void ScrolingTexture::onUpdate() {
  if (engine::Renderer* r = rend.get()) r->material.setTextureOffset("_MainTex", engine::Vec2(app().time().time() * scrollSpeed, 0.f));
}
