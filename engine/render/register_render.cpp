/*
 * Binds the scene-file names of the camera, sprite, mesh and particle components to their members.
 * Members behind accessors are bound with property, so loaded values meet the setters' limits;
 * public data is bound directly with field. The strings are what scene files contain, so changing
 * one breaks the files that use it.
 */
#include "engine/render/register_render.h"

#include "engine/assets/registry.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

// Pairs the shape names of scene files with the enum values. It has to stand before the
// registration that uses it. A new shape needs a row here and a case in primitiveBounds.
template <>
struct EnumNames<PrimitiveShape> {
  static constexpr std::pair<const char*, PrimitiveShape> values[] = {
      {"Cube", PrimitiveShape::Cube},         {"Sphere", PrimitiveShape::Sphere}, {"Capsule", PrimitiveShape::Capsule},
      {"Cylinder", PrimitiveShape::Cylinder}, {"Plane", PrimitiveShape::Plane},   {"Quad", PrimitiveShape::Quad}};
};

void registerRender(Registry& registry) {
  // The setters limit fieldOfView and nearClipPlane, so a fieldOfView of 200 is stored as 179.
  // orthographicSize is stored as given, which is why it has a check: 0 passes, -1 and NaN do not.
  registry.add<Camera>("Camera")
      .property("orthographic", &Camera::orthographic, &Camera::setOrthographic)
      .property("orthographicSize", &Camera::orthographicSize, &Camera::setOrthographicSize)
      .property("fieldOfView", &Camera::fieldOfView, &Camera::setFieldOfView)
      .property("nearClipPlane", &Camera::nearClipPlane, &Camera::setNearClipPlane)
      .property("farClipPlane", &Camera::farClipPlane, &Camera::setFarClipPlane)
      .property("backgroundColor", &Camera::backgroundColor, &Camera::setBackgroundColor)
      .property("depth", &Camera::depth, &Camera::setDepth)
      .check("orthographicSize", [](const Camera& c) { return c.orthographicSize() >= 0.f; }, "must not be negative");

  registry.add<SpriteRenderer>("SpriteRenderer")
      .property("sprite", &SpriteRenderer::sprite, &SpriteRenderer::setSprite)
      .field("color", &SpriteRenderer::color)
      .field("flipX", &SpriteRenderer::flipX)
      .field("flipY", &SpriteRenderer::flipY)
      .field<int>("sortingOrder", &SpriteRenderer::sortingOrder)
      .field<Material>("material", &SpriteRenderer::material);

  // material and sortingOrder are inherited, so their addresses have the type of Renderer members;
  // their value types are spelled out, unlike those of the class's own shape and castShadows.
  registry.add<MeshRenderer>("MeshRenderer")
      .field("shape", &MeshRenderer::shape)
      .field<Material>("material", &MeshRenderer::material)
      .field<int>("sortingOrder", &MeshRenderer::sortingOrder)
      .field("castShadows", &MeshRenderer::castShadows);

  // onEnable reads playOnAwake, so a loaded value counts only if it is set before the component is
  // enabled. The playing state, elapsed time and play count are not registered.
  registry.add<ParticleEffect>("ParticleEffect")
      .field("duration", &ParticleEffect::duration)
      .field("loop", &ParticleEffect::loop)
      .field("playOnAwake", &ParticleEffect::playOnAwake)
      .field("useUnscaledTime", &ParticleEffect::useUnscaledTime)
      .field("startLifetime", &ParticleEffect::startLifetime)
      .field("startSpeed", &ParticleEffect::startSpeed)
      .field("startSize", &ParticleEffect::startSize)
      .field("startColor", &ParticleEffect::startColor)
      .field("emissionRate", &ParticleEffect::emissionRate)
      .field("burstCount", &ParticleEffect::burstCount)
      .field("maxParticles", &ParticleEffect::maxParticles)
      .method("Play", &ParticleEffect::play)
      .method("Stop", &ParticleEffect::stop);
}

}  // namespace engine
