#pragma once
// Pictures of a frame without any display: the scene is painted by the software renderer
// into an off-screen surface and written as a PNG file.

#include <filesystem>

#include "engine/core/application.h"
#include "frontend/scene_renderer.h"

namespace frontend {

// Paints the application's current frame into a width × height picture (0 × 0: the Screen's
// size) and writes it to `path`. For a size other than the Screen's, the Screen takes that
// size while the frame is painted and then gets its own back, so cameras and canvases are laid
// out for the picture. Throws std::runtime_error naming the file on any failure.
void savePng(engine::Application& app, const std::filesystem::path& path, int width = 0, int height = 0,
             const RenderOptions& options = {});

// The same painting into a new surface (ARGB8888) the caller owns.
SurfacePtr renderToSurface(engine::Application& app, int width, int height, const RenderOptions& options = {});

// What a renderer has painted so far in its viewport (a window's game area, screen_area.h),
// read back into a new surface (ARGB8888) of the viewport's size: a window's frame before it
// is presented. Throws std::runtime_error when it cannot.
SurfacePtr readFrame(SDL_Renderer* renderer);

// Writes a surface as a PNG file. Throws std::runtime_error naming the file on any failure.
void writePng(SDL_Surface& surface, const std::filesystem::path& path);

}  // namespace frontend
