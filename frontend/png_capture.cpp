/*
 * Paints one frame off screen at a chosen size and turns its pixels into a PNG file. savePng
 * chains renderToSurface and writePng; readFrame is the second source of a surface, for a renderer
 * that has already painted. Both sources make ARGB8888 surfaces, the layout encodePng insists on.
 * The Screen's size belongs to the whole application, so renderToSurface changes it around the
 * painting and puts it back even when the painting throws.
 */
#include "frontend/png_capture.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "engine/input/screen.h"
#ifdef ARCADE_PNG_THROUGH_SDL_IMAGE
#include <SDL_image.h>
#else
#include "frontend/png_encoder.h"
#endif

namespace frontend {

SurfacePtr renderToSurface(engine::Application& app, int width, int height, const RenderOptions& options) {
  const engine::Screen* screen = app.find<engine::Screen>();
  // Zero stands for the Screen's size just when both are zero: 0 x 600 goes on to the check below
  // and throws.
  if (width == 0 && height == 0) {
    width = screen ? screen->width() : engine::Screen::kDefaultWidth;
    height = screen ? screen->height() : engine::Screen::kDefaultHeight;
  }
  if (width < 1 || height < 1)
    throw std::invalid_argument("a picture needs a size of at least 1 x 1, not " + std::to_string(width) + " x " + std::to_string(height));
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!surface) throw std::runtime_error(std::string("cannot make a ") + std::to_string(width) + " x " + std::to_string(height) + " surface: " + SDL_GetError());
  // Draws straight into the surface's pixels, so it is declared after the surface and destroyed
  // before it.
  RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
  if (!renderer) throw std::runtime_error(std::string("cannot make a software renderer: ") + SDL_GetError());

  const int oldW = screen ? screen->width() : 0, oldH = screen ? screen->height() : 0;
  fitScreen(app, width, height);
  try {
    SceneRenderer painter(renderer.get(), app.log(), options);
    painter.draw(app);
    // SDL may queue drawing commands; presenting carries them out, so the surface is complete
    // before it is returned.
    SDL_RenderPresent(renderer.get());
  } catch (...) {
    if (screen) fitScreen(app, oldW, oldH);
    throw;
  }
  // An application that had no Screen has no old size to return to: the one fitScreen added stays,
  // at the picture's size.
  if (screen) fitScreen(app, oldW, oldH);
  return surface;
}

SurfacePtr readFrame(SDL_Renderer* renderer) {
  SDL_Rect viewport{};
  SDL_RenderGetViewport(renderer, &viewport);
  const int w = viewport.w, h = viewport.h;
  // The rectangle starts zeroed, so a query that fails ends here too.
  if (w < 1 || h < 1) throw std::runtime_error(std::string("cannot tell the size of the frame to read: ") + SDL_GetError());
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!surface) throw std::runtime_error(std::string("cannot make a surface for the frame: ") + SDL_GetError());
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) != 0)
    throw std::runtime_error(std::string("cannot read the frame back: ") + SDL_GetError());
  return surface;
}

void writePng(SDL_Surface& surface, const std::filesystem::path& path) {
#ifdef ARCADE_PNG_THROUGH_SDL_IMAGE
  // Closing is checked too: a full disk may refuse only the buffered tail of the file.
  SDL_RWops* out = SDL_RWFromFile(path.string().c_str(), "wb");
  if (!out) throw std::runtime_error("cannot write the picture " + path.string() + ": " + SDL_GetError());
  const bool written = IMG_SavePNG_RW(&surface, out, 0) == 0;
  // The message is copied now, since closing the file could replace SDL's current error.
  const std::string why = written ? "" : IMG_GetError();
  if (SDL_RWclose(out) != 0 || !written)
    throw std::runtime_error("cannot write the picture " + path.string() + ": " + (written ? SDL_GetError() : why));
#else
  const std::vector<uint8_t> bytes = encodePng(surface);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffered bytes, so the stream is tested after it: a failed last write then
  // counts as well.
  file.close();
  if (!file) throw std::runtime_error("cannot write the picture " + path.string() + ": " + std::strerror(errno));
#endif
}

void savePng(engine::Application& app, const std::filesystem::path& path, int width, int height, const RenderOptions& options) {
  writePng(*renderToSurface(app, width, height, options), path);
}

}  // namespace frontend
