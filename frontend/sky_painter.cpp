#include "frontend/sky_painter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/render/camera.h"

namespace frontend {

namespace {

SDL_Color shade(engine::Color c, float k, float towardWhite) {
  auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(std::isfinite(v) ? v : 0.f, 0.f, 1.f) * 255.f)); };
  auto mix = [&](float v) { return (v * k) * (1.f - towardWhite) + towardWhite; };
  return {byte(mix(c.r)), byte(mix(c.g)), byte(mix(c.b)), 255};
}

}  // namespace

void paintSky(DrawList& out, const engine::Camera& camera, int outW, int outH, float scaleY) {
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
    if (s.z > 0.f) horizonY = static_cast<float>(outH) - s.y * scaleY;
  }
  const float w = static_cast<float>(outW), h = static_cast<float>(outH);
  const float y = std::clamp(horizonY, 0.f, h);
  const SDL_Vertex tl{{0, 0}, top, {0, 0}}, tr{{w, 0}, top, {0, 0}};
  const SDL_Vertex hl{{0, y}, horizon, {0, 0}}, hr{{w, y}, horizon, {0, 0}};
  const SDL_Vertex bl{{0, h}, horizon, {0, 0}}, br{{w, h}, horizon, {0, 0}};
  const SDL_Vertex quads[12] = {tl, tr, hr, tl, hr, hl, hl, hr, br, hl, br, bl};
  std::span<SDL_Vertex> v = out.appendTriangles(nullptr, SDL_BLENDMODE_NONE, 4);
  std::copy(std::begin(quads), std::end(quads), v.begin());
}

}  // namespace frontend
