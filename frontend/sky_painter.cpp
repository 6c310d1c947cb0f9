/*
 * Paints the backdrop of a perspective view as two stacked quads that together cover the whole
 * output, so it has to be painted before the world is drawn over it.
 */
#include "frontend/sky_painter.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/render/camera.h"

namespace frontend {

namespace {

// Scales a channel by k, then moves it towardWhite of the way to 1: 0.5 with k 1 and towardWhite
// 0.62 gives 0.5 * 0.38 + 0.62 = 0.81, byte 207.
SDL_Color shade(engine::Color c, float k, float towardWhite) {
  auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(std::isfinite(v) ? v : 0.f, 0.f, 1.f) * 255.f)); };
  auto mix = [&](float v) { return (v * k) * (1.f - towardWhite) + towardWhite; };
  return {byte(mix(c.r)), byte(mix(c.g)), byte(mix(c.b)), 255};
}

}  // namespace

void paintSky(SDL_Renderer* renderer, const engine::Camera& camera, int outW, int outH, float scaleY) {
  if (camera.orthographic()) return;
  const engine::Color bg = camera.backgroundColor();
  const SDL_Color top = shade(bg, 0.72f, 0.f), horizon = shade(bg, 1.f, 0.62f);
  // Where a point far ahead at the eye's height, straight along the view flattened to the
  // ground, falls on the output: the horizon. Looking straight up or down, the whole output.
  engine::Vec3 ahead = camera.transform().forward();
  ahead.y = 0.f;
  float horizonY = static_cast<float>(outH);
  if (glm::length(ahead) > 1e-4f) {
    const engine::Vec3 far = camera.transform().position() + glm::normalize(ahead) * 1000.f;
    const engine::Vec3 s = camera.worldToScreenPoint(far);
    // Screen y grows upwards and output y downwards: with outH 720, scaleY 2 and s.y 200 the
    // horizon is at 320.
    if (s.z > 0.f) horizonY = static_cast<float>(outH) - s.y * scaleY;
  }
  const float w = static_cast<float>(outW), h = static_cast<float>(outH);
  // Clamped to 0 the upper quad has no height and all is pale; clamped to h the lower one has
  // none.
  const float y = std::clamp(horizonY, 0.f, h);
  const std::array<SDL_Vertex, 8> v = {{
      {{0, 0}, top, {0, 0}}, {{w, 0}, top, {0, 0}}, {{w, y}, horizon, {0, 0}}, {{0, y}, horizon, {0, 0}},
      {{0, y}, horizon, {0, 0}}, {{w, y}, horizon, {0, 0}}, {{w, h}, horizon, {0, 0}}, {{0, h}, horizon, {0, 0}},
  }};
  static constexpr std::array<int, 12> kQuads = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_RenderGeometry(renderer, nullptr, v.data(), static_cast<int>(v.size()), kQuads.data(), static_cast<int>(kQuads.size()));
}

}  // namespace frontend
