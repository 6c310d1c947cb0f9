/*
 * Builds one frame's DrawList from the application's objects and submits it to SDL. prepare()
 * first sets the output size and the screen-to-output scale, which the drawing methods read, so
 * none of them works before it. With a camera, collect() sorts the world's components into lists,
 * then sky, meshes, sprites and particles are added in that order, and the canvases follow on top.
 * Boxes, outlines, puffs and image fills all end in fillPolygon, which maps unit-square shapes
 * onto four output corners. The lists and textures are kept between frames.
 */
#include "frontend/scene_renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <span>
#include <string_view>

#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/std_compat.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_geometry.h"
#include "engine/ui/text.h"
#include "frontend/kept_bytes.h"
#include "frontend/sky_painter.h"

#ifndef ARCADE_FRONTEND_ASSETS
#define ARCADE_FRONTEND_ASSETS "assets"
#endif

namespace frontend {

using engine::Color;
using engine::Mat4;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

// The longest side, in output pixels, of a textured box drawn in one piece (see fillPolygon).
constexpr float kLargestTexturedTile = 256.f;

// Rounds half up, which for these non-negative values is what std::lround gives, without the call.
Uint8 byte(float v) { return static_cast<Uint8>(std::clamp(std::isfinite(v) ? v : 0.f, 0.f, 1.f) * 255.f + 0.5f); }
// Channels are clamped first, so 0.5 gives 128, 2.0 gives 255, and a NaN or infinite channel gives
// 0.
SDL_Color sdlColor(Color c) { return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)}; }
// Tints multiply, alpha included: two half-transparent factors leave a quarter.
Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

std::filesystem::path fontFor(const RenderOptions& o) {
  return o.defaultFont.empty() ? o.assetsDir / "fonts" / "OpenSans-Regular.ttf" : o.defaultFont;
}

// A small deterministic hash for particle directions.
uint32_t mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// Only the low 24 bits are used, which a float holds exactly, so the result stays below 1:
// 0x800000 gives 0.5.
float unitFloat(uint32_t h) { return static_cast<float>(h & 0xffffff) / static_cast<float>(0x1000000); }

const Polygon& boxOutline() {
  static const Polygon box = shapeOutline(engine::SpriteShape::Box);
  return box;
}

}  // namespace

// A non-empty ARCADE_ASSETS in the environment wins over the path compiled in. The fallback
// "assets" is relative, so it depends on the working directory.
std::filesystem::path defaultAssetsDir() {
  if (const char* env = std::getenv("ARCADE_ASSETS"); env && *env) return env;
  return ARCADE_FRONTEND_ASSETS;
}

// Creates the Screen when the application has none, so one exists after this call whatever the
// size.
void fitScreen(engine::Application& app, int width, int height) {
  engine::Screen* screen = app.find<engine::Screen>();
  if (!screen) screen = &app.emplace<engine::Screen>();
  // An unchanged size stops here, so calling this every frame does not lay the canvases out again.
  if (screen->width() == width && screen->height() == height) return;
  screen->setSize(width, height);
  if (auto* events = app.find<engine::EventSystem>()) events->layoutCanvases();
}

// The parameter is moved into options_, so the later initialisers read options_ and not the
// parameter. Members are initialised in the order of their declaration, hence options_ has to stay
// declared before text_ and svgs_.
SceneRenderer::SceneRenderer(SDL_Renderer* renderer, engine::Log& log, RenderOptions options)
    : renderer_(renderer),
      log_(log),
      options_(std::move(options)),
      text_(renderer, fontFor(options_), log),
      svgs_(renderer, log, options_.assetsDir) {}

// Screen y runs up from the bottom and output y down from the top. With a scale of 2 and an output
// 1920 high, screen (10, 100) becomes (20, 1720).
Vec2 SceneRenderer::toOutput(Vec2 screen) const {
  return {screen.x * scale_.x, static_cast<float>(outH_) - screen.y * scale_.y};
}

void SceneRenderer::draw(const engine::Application& app) {
  prepare(app).submit(renderer_);
}

// The returned list is this object's own and is rebuilt by the next call, so submit it before
// preparing again.
const DrawList& SceneRenderer::prepare(const engine::Application& app) {
  svgs_.releaseReplaced();  // the last frame, which may have named them, is done
  SDL_Rect viewport{};  // the whole output unless a window shows the games in a part of it
  SDL_RenderGetViewport(renderer_, &viewport);
  outW_ = viewport.w;
  outH_ = viewport.h;
  // An output without area gets only a black clear. The size is left at 1 x 1 rather than zero,
  // and the canvases, text and growth count are not touched.
  if (outW_ < 1 || outH_ < 1) {
    outW_ = outH_ = 1;
    list_.clear({0, 0, 0, 255});
    return list_;
  }
  const engine::Screen* screen = app.find<engine::Screen>();
  // A 540 x 960 Screen on a 1080 x 1920 output gives (2, 2); without a Screen, units are output
  // pixels.
  scale_ = screen ? Vec2(static_cast<float>(outW_) / static_cast<float>(screen->width()),
                         static_cast<float>(outH_) / static_cast<float>(screen->height()))
                  : Vec2(1.f);

  // Camera positions are in Screen units, so without a Screen the world is left out and only
  // canvases may be drawn.
  const engine::Camera* camera = screen ? engine::Camera::main(app) : nullptr;
  list_.clear(camera ? sdlColor(camera->backgroundColor()) : SDL_Color{0, 0, 0, 255});
  if (camera) {
    // Must come before the painters below, which read the lists it fills. Their order is the
    // layering: a sprite covers a mesh even when the mesh is nearer.
    collect(app);
    paintSky(list_, *camera, outW_, outH_, scale_.y);
    meshPainter_.paint(*camera, meshes_, outW_, outH_, list_);
    drawSprites(*camera);
    drawParticles(*camera);  // effects over the sprites they burst from
  }
  const auto* events = app.find<engine::EventSystem>();
  // Canvases need no camera, so a scene without one still shows its interface over black.
  if (events) drawCanvases(*events);
  else canvases_.clear();
  text_.endFrame();
  // The event system's lists for collecting canvases are grown here too when more canvases
  // than ever before are drawn (layout collects only the overlays).
  const size_t kept = keptBytes(meshes_, particles_, sprites_, canvases_, graphics_, spriteOrder_, pathScratch_) +
                      list_.reservedBytes() + meshPainter_.reservedBytes() + (events ? events->reservedBytes() : 0);
  // Counts frames whose kept memory differs from the frame before, not single lists: two lists
  // growing in one frame add one.
  if (kept != keptBytes_) ++listsGrown_;
  keptBytes_ = kept;
  return list_;
}

void SceneRenderer::collect(const engine::Application& app) {
  meshes_.clear();
  particles_.clear();
  sprites_.clear();
  // One walk over the scene for every kind of world drawing; capturing only `this` keeps the
  // callback in place, with no allocation.
  app.forEachObject([this](engine::SceneObject& o) {
    // Only activity in the hierarchy is tested here; whether a component itself is enabled or
    // visible is left to the method that draws it.
    if (!o.activeInHierarchy()) return;
    for (size_t i = 0, n = o.componentCount(); i < n; ++i) {
      const engine::Component& c = o.componentAt(i);
      // The static_casts below rest on this answer alone: a kind that did not match the
      // component's real type would be undefined behaviour.
      switch (kinds_.of(c)) {
        case WorldKinds::Kind::Mesh: meshes_.push_back(static_cast<const engine::MeshRenderer*>(&c)); break;
        case WorldKinds::Kind::Effect: particles_.push_back(static_cast<const engine::ParticleEffect*>(&c)); break;
        case WorldKinds::Kind::Sprite: sprites_.push_back(static_cast<const engine::SpriteRenderer*>(&c)); break;
        case WorldKinds::Kind::None: break;
      }
    }
  });
}

// Places each point of `unit` by interpolating along the bottom and top edges of `q`, then between
// them: (0, 0) lands on bl, (1, 0) on br and (1, 1) on tr. Texture coordinates come from the same
// point, so a partial shape shows the matching part of the picture.
void SceneRenderer::fillPolygon(const Polygon& unit, const Corners& q, Color color, SDL_Texture* texture, bool flipU, bool flipV) {
  if (unit.size() < 3 || color.a <= 0.f) return;
  const SDL_Color c = sdlColor(color);
  // A point of the unit square, placed in the corners, with its texture coordinates.
  auto vertex = [&](Vec2 p) {
    const Vec2 bottom = q.bl + (q.br - q.bl) * p.x;
    const Vec2 top = q.tl + (q.tr - q.tl) * p.x;
    const Vec2 at = bottom + (top - bottom) * p.y;
    const float u = flipU ? 1.f - p.x : p.x;
    const float v = flipV ? p.y : 1.f - p.y;  // texture rows run top to bottom
    return SDL_Vertex{{at.x, at.y}, c, {u, v}};
  };
  // A large textured box (or the part of one a fill leaves) goes in tiles: SDL's software
  // renderer maps the texture of a large triangle wrongly (a panel wider than the screen showed
  // its left part again at its right).
  Vec2 lo{1.f}, hi{0.f};
  // lo starts at 1 and hi at 0, so the first point in the unit square already sets both. The left
  // 40% of a box gives lo (0, 0) and hi (0.4, 1).
  for (const Vec2& p : unit) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // Exact comparison is right here, since lo and hi are copies of the points' own coordinates.
  const bool box = unit.size() == 4 && std::all_of(unit.begin(), unit.end(), [&](const Vec2& p) {
                     return (p.x == lo.x || p.x == hi.x) && (p.y == lo.y || p.y == hi.y);
                   });
  const float across = glm::length(q.br - q.bl) * (hi.x - lo.x), up = glm::length(q.tl - q.bl) * (hi.y - lo.y);
  if (texture && box && std::max(across, up) > kLargestTexturedTile) {
    // A box 600 by 300 pixels becomes 3 columns and 2 rows, tiles of 200 by 150.
    const int columns = std::max(1, static_cast<int>(std::ceil(across / kLargestTexturedTile)));
    const int rows = std::max(1, static_cast<int>(std::ceil(up / kLargestTexturedTile)));
    auto at = [](float from, float to, int i, int n) { return from + (to - from) * static_cast<float>(i) / static_cast<float>(n); };
    for (int i = 0; i < columns; ++i)
      for (int j = 0; j < rows; ++j) {
        // A tile's right edge and its neighbour's left edge come from the same expression with the
        // same index, so they are equal to the bit and no seam opens between them.
        const float x0 = at(lo.x, hi.x, i, columns), x1 = at(lo.x, hi.x, i + 1, columns);
        const float y0 = at(lo.y, hi.y, j, rows), y1 = at(lo.y, hi.y, j + 1, rows);
        const std::array<SDL_Vertex, 4> tile{vertex({x0, y0}), vertex({x0, y1}), vertex({x1, y1}), vertex({x1, y0})};
        list_.addFan(texture, SDL_BLENDMODE_BLEND, tile);
      }
    return;
  }
  std::array<SDL_Vertex, Polygon::kCapacity> vertices;
  size_t n = 0;
  for (const Vec2& p : unit) vertices[n++] = vertex(p);
  // Opaque plain fills skip blending: the software renderer fills those directly instead of
  // blending through a scratch surface, which is many times slower for large shapes.
  list_.addFan(texture, !texture && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND, std::span(vertices.data(), n));
}

// Returns a texture owned by textures_, or null when the sprite is to be drawn in plain colour.
// The key is the file, so sprites naming the same file share one texture.
SDL_Texture* SceneRenderer::spriteTexture(const engine::SpriteAsset& sprite) {
  if (sprite.shape != engine::SpriteShape::Image || sprite.file.empty()) return nullptr;
  if (auto it = textures_.find(sprite.file); it != textures_.end()) return it->second.get();
  // A file that failed once is neither read nor reported again; without this, every frame would
  // retry it and log the error.
  if (missingTextures_.count(sprite.file)) return nullptr;
  const std::filesystem::path path = options_.assetsDir / sprite.file;
  SurfacePtr surface(IMG_Load(path.string().c_str()));
  TexturePtr texture(surface ? SDL_CreateTextureFromSurface(renderer_, surface.get()) : nullptr);
  if (!texture) {
    log_.error("cannot load the picture of sprite '" + sprite.name + "' from " + path.string() + " (" + SDL_GetError() +
               "): it is drawn as a plain box");
    missingTextures_.insert(sprite.file);
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  return textures_.emplace(sprite.file, std::move(texture)).first->second.get();
}

uint32_t SceneRenderer::particleKey(const engine::ParticleEffect& fx) {
  // The hash of the object's path, as SceneObject::path() writes it, built in a kept string.
  auto append = [this](auto& self, const engine::SceneObject& o) -> void {
    // Parents are written before the object's own name, so c under b under a gives "a/b/c". The
    // lambda receives itself as `self` because it cannot name itself.
    if (const engine::SceneObject* parent = o.parent()) {
      self(self, *parent);
      pathScratch_ += '/';
    }
    pathScratch_ += o.name();
  };
  pathScratch_.clear();
  append(append, fx.object());
  return static_cast<uint32_t>(std::hash<std::string_view>{}(pathScratch_));
}

// No puff is stored: each frame works out from the effect's time which puffs are alive and where.
// The same time, play count and path therefore give the same puffs.
void SceneRenderer::drawParticles(const engine::Camera& camera) {
  static const Polygon puff = shapeOutline(engine::SpriteShape::Circle);
  for (const engine::ParticleEffect* fx : particles_) {
    if (!fx->enabled() || !fx->isPlaying()) continue;
    const float t = fx->time();
    // The minimum keeps the fade's division by life away from zero.
    const float life = std::max(fx->startLifetime, 1e-3f);
    const float rate = std::max(fx->emissionRate, 0.f);
    // A one-shot effect stops emitting at its duration, but puffs born before then live out their
    // time. With duration 2, rate 10 and t 2.5, the last puff is number 20, born at 2.0.
    const float emitUntil = fx->loop ? t : std::min(t, std::max(fx->duration, 0.f));
    const Vec3 origin = fx->transform().position();
    // The play count is part of the seed, so a replay scatters its puffs differently.
    const uint32_t seed = mix(static_cast<uint32_t>(fx->playCount()) * 0x9e3779b9U ^
                              particleKey(*fx));
    int drawn = 0;
    // Puffs 0..burstCount-1 are born at once; then one every 1/rate seconds.
    const int burst = std::max(fx->burstCount, 0);
    // Skips puffs that have already died. With t 3, life 1 and rate 10 the loop runs from 20 to
    // 30; puff 20 is exactly 1 old and is rejected in drawPuff, leaving ten.
    const int first = rate > 0.f ? std::max(0, static_cast<int>(std::floor((t - life) * rate))) : 0;
    // With no emission, last is -1 and first 0, so the loop below does not run.
    const int last = rate > 0.f ? static_cast<int>(std::floor(emitUntil * rate)) : -1;
    auto drawPuff = [&](int k, float born) {
      const float age = t - born;
      // The cap counts living puffs, even those then found behind the camera. Burst puffs come
      // first and the others oldest first, so the newest are the ones dropped.
      if (age < 0.f || age >= life || drawn >= fx->maxParticles) return;
      ++drawn;
      // The hash depends only on the seed and the puff's number, so a puff keeps its direction
      // from frame to frame.
      const uint32_t h = mix(seed + static_cast<uint32_t>(k) * 0x85ebca6bU);
      // An even height z and an even angle spread directions evenly over a sphere; r completes the
      // unit length, as 0.8 does for z 0.6.
      const float z = unitFloat(h) * 2.f - 1.f, a = unitFloat(mix(h)) * 6.2831853f;
      const float r = std::sqrt(std::max(0.f, 1.f - z * z));
      const Vec3 dir(r * std::cos(a), r * std::sin(a), camera.orthographic() ? 0.f : z);
      const Vec3 at = origin + dir * (fx->startSpeed * age);
      const Vec3 s = camera.worldToScreenPoint(at);
      if (s.z <= 0.f) return;
      // Projecting a second point half the size above the centre gives the radius at that depth,
      // so puffs shrink with distance, down to one pixel.
      const Vec3 edge = camera.worldToScreenPoint(at + camera.transform().up() * (fx->startSize * 0.5f));
      const float radius = std::max(1.f, glm::length(Vec2(edge) - Vec2(s)) * scale_.y);
      const Vec2 c = toOutput(Vec2(s));
      Color col = fx->startColor;
      col.a *= 1.f - age / life;
      // Output y points down, so the bottom corners are those with +radius.
      fillPolygon(puff, {c + Vec2(-radius, radius), c + Vec2(-radius, -radius), c + Vec2(radius, -radius), c + Vec2(radius, radius)},
                  col, nullptr);
    };
    for (int k = 0; k < burst; ++k) drawPuff(k, 0.f);
    // Numbers continue after the burst's, so emitted puffs do not repeat the burst's directions.
    for (int k = first; k <= last; ++k) drawPuff(burst + k, static_cast<float>(k) / rate);
  }
}

void SceneRenderer::drawSprites(const engine::Camera& camera) {
  std::vector<SpriteItem>& items = spriteOrder_;
  items.clear();
  const Mat4 view = camera.viewMatrix();
  for (const engine::SpriteRenderer* s : sprites_) {
    if (!s->isVisible() || !s->spriteAsset()) continue;
    // View space looks along -z, so the negated z is the distance in front of the camera.
    items.push_back({s, -(view * Vec4(s->transform().position(), 1.f)).z, items.size()});
  }
  // Lower sorting orders are painted first, then farther sprites. std::sort is not stable, so the
  // collecting index settles ties; otherwise equal sprites could swap places between frames.
  std::sort(items.begin(), items.end(), [](const SpriteItem& a, const SpriteItem& b) {
    if (a.sprite->sortingOrder != b.sprite->sortingOrder) return a.sprite->sortingOrder < b.sprite->sortingOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.index < b.index;
  });
  for (const SpriteItem& item : items) {
    const engine::SpriteRenderer& s = *item.sprite;
    const engine::SpriteAsset& asset = *s.spriteAsset();
    const engine::Bounds b = s.localBounds();
    const Vec3 lo = b.min(), hi = b.max();
    const Vec3 local[4] = {{lo.x, lo.y, 0}, {lo.x, hi.y, 0}, {hi.x, hi.y, 0}, {hi.x, lo.y, 0}};
    Vec2 px[4];
    bool visible = true;
    for (int i = 0; i < 4; ++i) {
      const Vec3 sp = camera.worldToScreenPoint(s.transform().transformPoint(local[i]));
      // A corner at or behind the camera has no usable projection, so the whole sprite is dropped
      // rather than clipped.
      if (sp.z <= 0.f) visible = false;
      px[i] = toOutput(Vec2(sp));
    }
    if (!visible) continue;
    const Corners q{px[0], px[1], px[2], px[3]};
    const float w = glm::length(q.br - q.bl), h = glm::length(q.tl - q.bl);
    // A drawing fills the whole box and is tinted without asset.color, which multiplies only the
    // shapes below.
    if (SDL_Texture* drawing = svgs_.texture(asset, std::max(w, h))) {
      fillPolygon(boxOutline(), q, s.color * s.material.color, drawing, s.flipX, s.flipY);
      continue;
    }
    const float shorter = std::min(asset.size.x, asset.size.y);
    // The radius is passed as a fraction of the shorter side: 0.25 on a 2 by 1 sprite is 0.25. A
    // side of zero gives 0 for the radius or 1 for the proportions instead of a division by zero.
    const Polygon outline = shapeOutline(asset.shape, shorter > 0.f ? asset.cornerRadius / shorter : 0.f, h > 0.f ? w / h : 1.f);
    SDL_Texture* tex = spriteTexture(asset);
    fillPolygon(outline, q, asset.color * s.color * s.material.color, tex, s.flipX, s.flipY);
  }
}

void SceneRenderer::drawCanvases(const engine::EventSystem& events) {
  events.collectCanvases(canvases_);
  for (const engine::Canvas* canvas : canvases_) {
    canvas->graphicsInDrawOrder(graphics_);
    for (const engine::Graphic* g : graphics_) drawGraphic(*g);
  }
}

void SceneRenderer::fillImage(const engine::Image& image, const Polygon& outline, const Corners& q, Color paint, SDL_Texture* tex) {
  if (image.type != engine::ImageType::Filled) {
    fillPolygon(outline, q, paint, tex);
    return;
  }
  // The pieces stay in the unit square of the whole image, so a partial fill uncovers the picture
  // without squeezing it.
  for (const Polygon& piece : filledPieces(outline, image.fillMethod, image.fillOrigin(), image.fillAmount(), image.fillClockwise))
    fillPolygon(piece, q, paint, tex);
}

// Draws images and texts; a graphic of another kind, or one without a rectangle or screen corners,
// adds nothing.
void SceneRenderer::drawGraphic(const engine::Graphic& g) {
  const engine::RectTransform* rect = g.rectTransform();
  if (!rect) return;
  const std::optional<engine::ScreenQuad> quad = engine::screenCorners(*rect);
  if (!quad) return;
  Corners q{toOutput((*quad)[0]), toOutput((*quad)[1]), toOutput((*quad)[2]), toOutput((*quad)[3])};
  const Color color = g.drawColor();

  if (const auto* image = dynamic_cast<const engine::Image*>(&g)) {
    const engine::SpriteAsset* asset = image->spriteAsset();
    float w = glm::length(q.br - q.bl), h = glm::length(q.tl - q.bl);
    if (asset && image->preserveAspect && w > 0.f && h > 0.f) {
      // Shrink to the sprite's proportions, centred in the rectangle.
      const float want = asset->size.x / asset->size.y;
      // u and v run along the rectangle's own sides, so a rotated image shrinks along its own axes
      // and stays centred.
      const Vec2 u = (q.br - q.bl) / w, v = (q.tl - q.bl) / h;
      const Vec2 centre = (q.bl + q.tr) * 0.5f;
      // Only the side in excess shrinks: a square sprite in a 200 by 100 rectangle has w / h 2
      // against 1, so w becomes 100.
      if (w / h > want) w = h * want; else h = w / want;
      q = {centre - u * (w / 2) - v * (h / 2), centre - u * (w / 2) + v * (h / 2), centre + u * (w / 2) + v * (h / 2),
           centre + u * (w / 2) - v * (h / 2)};
    }
    if (SDL_Texture* drawing = asset ? svgs_.texture(*asset, std::max(w, h)) : nullptr) {
      fillImage(*image, boxOutline(), q, color, drawing);
      return;
    }
    const engine::SpriteShape shape = asset ? asset->shape : engine::SpriteShape::Box;
    // Without an asset this is 0, which also keeps the next line from reading asset->cornerRadius.
    const float shorter = asset ? std::min(asset->size.x, asset->size.y) : 0.f;
    const Polygon outline = shapeOutline(shape, shorter > 0.f ? asset->cornerRadius / shorter : 0.f, h > 0.f ? w / h : 1.f);
    SDL_Texture* tex = asset ? spriteTexture(*asset) : nullptr;
    const Color paint = asset ? asset->color * color : color;
    fillImage(*image, outline, q, paint, tex);
    return;
  }

  if (const auto* text = dynamic_cast<const engine::Text*>(&g)) {
    // Text is given the upright box around the four corners, which is larger than the rectangle
    // itself when that is rotated.
    const float minX = std::min({q.bl.x, q.tl.x, q.tr.x, q.br.x}), maxX = std::max({q.bl.x, q.tl.x, q.tr.x, q.br.x});
    const float minY = std::min({q.bl.y, q.tl.y, q.tr.y, q.br.y}), maxY = std::max({q.bl.y, q.tl.y, q.tr.y, q.br.y});
    const float units = rect->rect().size.y;
    // Output pixels per canvas unit: a rectangle 50 units high that covers 100 pixels gives 2.
    float perUnit = units > 0.f ? glm::length(q.tl - q.bl) / units : 0.f;
    // Written as a negation so that NaN is caught along with zero; a rectangle without height then
    // takes its scale from the root canvas.
    if (!(perUnit > 0.f)) {
      const engine::Canvas* canvas = g.canvas();
      perUnit = (canvas ? canvas->rootCanvas()->scaleFactor() : 1.f) * scale_.y;
    }
    const engine::Canvas* canvas = g.canvas();
    const bool drifting = canvas && canvas->rootCanvas()->renderMode == engine::RenderMode::WorldSpace;
    text_.draw(*text, {minX, minY, maxX - minX, maxY - minY}, perUnit, color, list_, drifting);
  }
}

}  // namespace frontend
