#pragma once
// Scene-file names and fields of the rendering components.
//   Camera:         orthographic, orthographicSize, fieldOfView, nearClipPlane, farClipPlane,
//                   backgroundColor, depth
//   SpriteRenderer: sprite, color, flipX, flipY, sortingOrder, material
//   MeshRenderer:   shape (Cube|Sphere|Capsule|Cylinder|Plane|Quad), material, sortingOrder,
//                   castShadows
//   ParticleEffect: duration, loop, playOnAwake, useUnscaledTime, startLifetime, startSpeed,
//                   startSize, startColor, emissionRate, burstCount, maxParticles;
//                   methods Play, Stop

namespace engine {
class Registry;
void registerRender(Registry& registry);
}  // namespace engine
