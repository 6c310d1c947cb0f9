#pragma once
// SceneRenderer: paints one frame of an application onto an SDL_Renderer, whether it belongs
// to a window or to a software renderer on an off-screen surface. It clears with the main
// camera's background, draws the world through the main camera (lit primitives sorted back to
// front, particle puffs, sprites by sorting order and depth), then every root canvas in the
// event system's drawing order with its images and texts.
//
// The renderer reads the application and changes nothing in it. The Screen's size is taken
// as the output's: call fitScreen before the frame is stepped (or before drawing) when the
// output's size may differ, so cameras and canvases are laid out for it. The SDL_Renderer
// must outlive this object, which keeps its textures and fonts across frames.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "frontend/sdl_handles.h"
#include "frontend/shape_geometry.h"
#include "frontend/svg_sprite_cache.h"
#include "frontend/text_painter.h"

namespace engine {
class Camera;
class Graphic;
class Image;
struct SpriteAsset;
}  // namespace engine

namespace frontend {

// The assets folder the front end reads pictures and fonts from: $ARCADE_ASSETS when set,
// otherwise the source tree's assets/.
std::filesystem::path defaultAssetsDir();

struct RenderOptions {
  std::filesystem::path assetsDir = defaultAssetsDir();
  // Empty: <assetsDir>/fonts/DejaVuSans.ttf.
  std::filesystem::path defaultFont;
};

// Sets the application's Screen to this size (adding the service if it is missing) and lays
// its canvases out again if it changed. Throws std::invalid_argument for a size below 1.
void fitScreen(engine::Application& app, int width, int height);

class SceneRenderer {
 public:
  // Throws std::runtime_error when the default font cannot be opened.
  SceneRenderer(SDL_Renderer* renderer, engine::Log& log, RenderOptions options = {});

  // Paints the frame; the caller presents it or reads the pixels.
  void draw(const engine::Application& app);

  TextPainter& text() { return text_; }
  const SvgSpriteCache& svgSprites() const { return svgs_; }

 private:
  struct Corners {  // output pixels, y down: bottom-left, top-left, top-right, bottom-right
    engine::Vec2 bl, tl, tr, br;
  };
  void drawMeshes(const engine::Application& app, const engine::Camera& camera);
  void drawParticles(const engine::Application& app, const engine::Camera& camera);
  void drawSprites(const engine::Application& app, const engine::Camera& camera);
  void drawCanvases(const engine::Application& app);
  void drawGraphic(const engine::Graphic& g);
  void fillImage(const engine::Image& image, const Polygon& outline, const Corners& where, engine::Color paint, SDL_Texture* texture);
  // Paints a convex outline given in the unit square of `where`, textured or not.
  void fillPolygon(const Polygon& unit, const Corners& where, engine::Color color, SDL_Texture* texture, bool flipU = false,
                   bool flipV = false);
  SDL_Texture* spriteTexture(const engine::SpriteAsset& sprite);
  engine::Vec2 toOutput(engine::Vec2 screen) const;

  SDL_Renderer* renderer_;
  engine::Log& log_;
  RenderOptions options_;
  TextPainter text_;
  SvgSpriteCache svgs_;
  std::map<std::string, TexturePtr, std::less<>> textures_;
  std::set<std::string, std::less<>> missingTextures_;
  // Per frame: the output's size and its scale from Screen pixels.
  int outW_ = 1, outH_ = 1;
  engine::Vec2 scale_{1.f};
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace frontend
