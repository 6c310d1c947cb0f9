#pragma once
// SceneRenderer: paints one frame of an application onto an SDL_Renderer, whether it belongs
// to a window or to a software renderer on an off-screen surface. It clears with the main
// camera's background (a sky, see sky_painter.h, behind a perspective camera), draws the world
// through the main camera (lit primitives in the order of mesh_layers.h, sprites by sorting
// order and depth, particle puffs), then every root canvas in the event system's drawing order
// with its images and texts. Sprites and images with a vector drawing show it (see
// svg_sprite_cache.h), others their shape or picture.
//
// A frame is prepared first, into a DrawList of triangles and texture copies that keeps its
// memory across frames (so a steady frame allocates nothing), then handed to SDL in one go;
// prepare() and lastFrame() let a caller look at or time the two halves apart.
//
// The renderer reads the application and changes nothing in it. It paints into the
// renderer's viewport (the whole output unless one is set), whose size is taken as the
// Screen's: call fitScreen before the frame is stepped (or before drawing) when that size may
// differ, so cameras and canvases are laid out for it. The SDL_Renderer
// must outlive this object, which keeps its textures and fonts across frames.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/ref.h"
#include "frontend/draw_list.h"
#include "frontend/mesh_painter.h"
#include "frontend/sdl_handles.h"
#include "frontend/shape_geometry.h"
#include "frontend/svg_sprite_cache.h"
#include "frontend/text_painter.h"
#include "frontend/world_kinds.h"

namespace engine {
class Camera;
class Canvas;
class EventSystem;
class Graphic;
class Image;
class MeshRenderer;
class ParticleEffect;
class SpriteRenderer;
struct SpriteAsset;
}  // namespace engine

namespace frontend {

// The assets folder the front end reads pictures and fonts from: $ARCADE_ASSETS when set,
// otherwise the source tree's assets/.
std::filesystem::path defaultAssetsDir();

struct RenderOptions {
  std::filesystem::path assetsDir = defaultAssetsDir();
  // Empty: <assetsDir>/fonts/OpenSans-Regular.ttf (its bold and italic faces beside it).
  std::filesystem::path defaultFont;
};

// Sets the application's Screen to this size (adding the service if it is missing) and lays
// its canvases out again if it changed. Throws std::invalid_argument for a size below 1.
void fitScreen(engine::Application& app, int width, int height);

class SceneRenderer {
 public:
  // Throws std::runtime_error when the default font cannot be opened.
  SceneRenderer(SDL_Renderer* renderer, engine::Log& log, RenderOptions options = {});

  // Paints the frame (prepare, then submit); the caller presents it or reads the pixels.
  void draw(const engine::Application& app);
  // Builds the frame's drawing without handing it to SDL.
  const DrawList& prepare(const engine::Application& app);
  // What the last prepare() built.
  const DrawList& lastFrame() const { return list_; }

  TextPainter& text() { return text_; }
  // How often the kept caches grew so far (label glyphs, pieces and layouts; drawings
  // rasterised; pictures loaded; kept lists that had to hold more than ever before): a frame
  // that grows none is a steady one, which allocates nothing.
  uint64_t cachesGrown() const {
    return text_.madeSoFar() + static_cast<uint64_t>(svgs_.rasterisations()) + textures_.size() + missingTextures_.size() + listsGrown_;
  }
  const SvgSpriteCache& svgSprites() const { return svgs_; }
  const MeshPainter& meshes() const { return meshPainter_; }

 private:
  struct Corners {  // output pixels, y down: bottom-left, top-left, top-right, bottom-right
    engine::Vec2 bl, tl, tr, br;
  };
  void collect(const engine::Application& app);
  void drawParticles(const engine::Camera& camera);
  void drawSprites(const engine::Camera& camera);
  void drawCanvases(const engine::EventSystem& events);
  void drawGraphic(const engine::Graphic& g);
  void fillImage(const engine::Image& image, const Polygon& outline, const Corners& where, engine::Color paint, SDL_Texture* texture);
  // Paints a convex outline given in the unit square of `where`, textured or not.
  void fillPolygon(const Polygon& unit, const Corners& where, engine::Color color, SDL_Texture* texture, bool flipU = false,
                   bool flipV = false);
  SDL_Texture* spriteTexture(const engine::SpriteAsset& sprite);
  // The key an effect's puff directions are drawn from: the same every frame it lives.
  uint32_t particleKey(const engine::ParticleEffect& fx);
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

  // Kept from frame to frame so that a steady frame allocates nothing.
  DrawList list_;
  MeshPainter meshPainter_;
  WorldKinds kinds_;
  std::vector<const engine::MeshRenderer*> meshes_;
  std::vector<const engine::ParticleEffect*> particles_;
  std::vector<const engine::SpriteRenderer*> sprites_;
  std::vector<engine::Canvas*> canvases_;
  std::vector<engine::Graphic*> graphics_;
  struct SpriteItem {
    const engine::SpriteRenderer* sprite;
    float depth;
    size_t index;
  };
  std::vector<SpriteItem> spriteOrder_;
  std::string pathScratch_;
  // Times the kept lists grew, and what they held after the last frame (kept_bytes.h).
  uint64_t listsGrown_ = 0;
  size_t keptBytes_ = 0;
};

}  // namespace frontend
