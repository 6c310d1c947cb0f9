#pragma once
// The sky behind a perspective camera's world: a gradient from a deeper shade of the camera's
// background colour at the top of the output to a pale one at the horizon, and the pale
// colour below it (where the ground usually covers it). An orthographic camera keeps its flat
// background. Painting allocates nothing.

#include <SDL.h>

namespace engine {
class Camera;
}

namespace frontend {

// `outW` x `outH` is the output in pixels; `scaleY` its pixels per Screen pixel.
void paintSky(SDL_Renderer* renderer, const engine::Camera& camera, int outW, int outH, float scaleY);

}  // namespace frontend
