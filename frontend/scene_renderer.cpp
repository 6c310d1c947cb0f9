#include "frontend/scene_renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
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
#include "frontend/clip_polygon.h"
#include "frontend/mesh_layers.h"
#include "frontend/primitive_mesh.h"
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

// The one light of every scene: from above, a little from the front and the left, like the
// sun of a default outdoor scene; faces turned away keep the ambient share.
const Vec3 kLightDirection = glm::normalize(Vec3(-0.32f, -0.77f, 0.55f));
constexpr float kAmbient = 0.42f;

Uint8 byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(std::isfinite(v) ? v : 0.f, 0.f, 1.f) * 255.f)); }
SDL_Color sdlColor(Color c) { return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)}; }
Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

std::filesystem::path fontFor(const RenderOptions& o) {
  return o.defaultFont.empty() ? o.assetsDir / "fonts" / "DejaVuSans.ttf" : o.defaultFont;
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
float unitFloat(uint32_t h) { return static_cast<float>(h & 0xffffff) / static_cast<float>(0x1000000); }

const Polygon& boxOutline() {
  static const Polygon box = shapeOutline(engine::SpriteShape::Box);
  return box;
}

}  // namespace

std::filesystem::path defaultAssetsDir() {
  if (const char* env = std::getenv("ARCADE_ASSETS"); env && *env) return env;
  return ARCADE_FRONTEND_ASSETS;
}

void fitScreen(engine::Application& app, int width, int height) {
  engine::Screen* screen = app.find<engine::Screen>();
  if (!screen) screen = &app.emplace<engine::Screen>();
  if (screen->width() == width && screen->height() == height) return;
  screen->setSize(width, height);
  if (auto* events = app.find<engine::EventSystem>()) events->layoutCanvases();
}

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, engine::Log& log, RenderOptions options)
    : renderer_(renderer),
      log_(log),
      options_(std::move(options)),
      text_(renderer, fontFor(options_), log),
      svgs_(renderer, log, options_.assetsDir) {}

Vec2 SceneRenderer::toOutput(Vec2 screen) const {
  return {screen.x * scale_.x, static_cast<float>(outH_) - screen.y * scale_.y};
}

void SceneRenderer::draw(const engine::Application& app) {
  if (SDL_GetRendererOutputSize(renderer_, &outW_, &outH_) != 0 || outW_ < 1 || outH_ < 1) return;
  const engine::Screen* screen = app.find<engine::Screen>();
  scale_ = screen ? Vec2(static_cast<float>(outW_) / static_cast<float>(screen->width()),
                         static_cast<float>(outH_) / static_cast<float>(screen->height()))
                  : Vec2(1.f);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

  const engine::Camera* camera = screen ? engine::Camera::main(app) : nullptr;
  const SDL_Color bg = camera ? sdlColor(camera->backgroundColor()) : SDL_Color{0, 0, 0, 255};
  SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
  SDL_RenderClear(renderer_);

  if (camera) {
    paintSky(renderer_, *camera, outW_, outH_, scale_.y);
    drawMeshes(app, *camera);
    drawParticles(app, *camera);
    drawSprites(app, *camera);
  }
  drawCanvases(app);
  text_.endFrame();
}

void SceneRenderer::fillPolygon(const Polygon& unit, const Corners& q, Color color, SDL_Texture* texture, bool flipU, bool flipV) {
  if (unit.size() < 3 || color.a <= 0.f) return;
  vertices_.clear();
  indices_.clear();
  const SDL_Color c = sdlColor(color);
  for (const Vec2& p : unit) {
    const Vec2 bottom = q.bl + (q.br - q.bl) * p.x;
    const Vec2 top = q.tl + (q.tr - q.tl) * p.x;
    const Vec2 at = bottom + (top - bottom) * p.y;
    const float u = flipU ? 1.f - p.x : p.x;
    const float v = flipV ? p.y : 1.f - p.y;  // texture rows run top to bottom
    vertices_.push_back({{at.x, at.y}, c, {u, v}});
  }
  for (int i = 1; i + 1 < static_cast<int>(unit.size()); ++i) {
    indices_.push_back(0);
    indices_.push_back(i);
    indices_.push_back(i + 1);
  }
  // Opaque plain fills skip blending: the software renderer fills those directly instead of
  // blending through a scratch surface, which is many times slower for large shapes.
  SDL_SetRenderDrawBlendMode(renderer_, !texture && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                     static_cast<int>(indices_.size()));
}

SDL_Texture* SceneRenderer::spriteTexture(const engine::SpriteAsset& sprite) {
  if (sprite.shape != engine::SpriteShape::Image || sprite.file.empty()) return nullptr;
  if (auto it = textures_.find(sprite.file); it != textures_.end()) return it->second.get();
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

void SceneRenderer::drawMeshes(const engine::Application& app, const engine::Camera& camera) {
  struct Tri {
    float depth;
    int order;
    SDL_Vertex v[3];
  };
  std::vector<Tri> tris;
  const Mat4 viewProj = camera.projectionMatrix() * camera.viewMatrix();
  const Mat4 view = camera.viewMatrix();
  const Vec3 eye = camera.transform().position();
  const Vec3 forward = camera.transform().forward();
  const bool ortho = camera.orthographic();

  for (const engine::MeshRenderer* mesh : app.findObjectsOfType<engine::MeshRenderer>()) {
    if (!mesh->isVisible()) continue;
    const engine::Transform& t = mesh->transform();
    const Vec3 scale = t.lossyScale();
    const engine::Quat rot = t.rotation();
    const Vec3 inverseScale(scale.x != 0.f ? 1.f / scale.x : 0.f, scale.y != 0.f ? 1.f / scale.y : 0.f,
                            scale.z != 0.f ? 1.f / scale.z : 0.f);
    for (const MeshTriangle& tri : primitiveMesh(mesh->shape)) {
      const Vec3 w[3] = {t.transformPoint(tri.a), t.transformPoint(tri.b), t.transformPoint(tri.c)};
      Vec3 n = rot * (tri.normal * inverseScale);
      const float len = glm::length(n);
      if (len < 1e-12f) continue;
      n /= len;
      const Vec3 centre = (w[0] + w[1] + w[2]) / 3.f;
      const Vec3 toFace = ortho ? forward : centre - eye;
      if (glm::dot(n, toFace) >= 0.f) continue;  // facing away
      const float light = kAmbient + (1.f - kAmbient) * std::max(0.f, glm::dot(n, -kLightDirection));
      const Color base = mesh->material.color;
      const SDL_Color c = sdlColor({base.r * light, base.g * light, base.b * light, base.a});

      std::vector<Vec4> clipped = {viewProj * Vec4(w[0], 1.f), viewProj * Vec4(w[1], 1.f), viewProj * Vec4(w[2], 1.f)};
      std::vector<Vec4> scratch;
      clipToView(clipped, scratch);
      if (clipped.size() < 3) continue;
      const float depth = -(view * Vec4(centre, 1.f)).z;
      std::vector<SDL_Vertex> out;
      for (const Vec4& p : clipped) {
        const float iw = p.w > 1e-6f ? 1.f / p.w : 1e6f;
        const float x = (p.x * iw * 0.5f + 0.5f) * static_cast<float>(outW_);
        const float y = (1.f - (p.y * iw * 0.5f + 0.5f)) * static_cast<float>(outH_);
        out.push_back({{x, y}, c, {0, 0}});
      }
      for (size_t i = 1; i + 1 < out.size(); ++i) tris.push_back({depth, mesh->sortingOrder, {out[0], out[i], out[i + 1]}});
    }
  }
  std::stable_sort(tris.begin(), tris.end(), [](const Tri& a, const Tri& b) { return paintedBefore(a.depth, a.order, b.depth, b.order); });
  vertices_.clear();
  bool opaque = true;
  for (const Tri& t : tris) {
    vertices_.insert(vertices_.end(), std::begin(t.v), std::end(t.v));
    opaque = opaque && t.v[0].color.a == 255;
  }
  SDL_SetRenderDrawBlendMode(renderer_, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  if (!vertices_.empty())
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), nullptr, 0);
}

void SceneRenderer::drawParticles(const engine::Application& app, const engine::Camera& camera) {
  static const Polygon puff = shapeOutline(engine::SpriteShape::Circle);
  for (const engine::ParticleEffect* fx : app.findObjectsOfType<engine::ParticleEffect>()) {
    if (!fx->enabled() || !fx->isPlaying()) continue;
    const float t = fx->time();
    const float life = std::max(fx->startLifetime, 1e-3f);
    const float rate = std::max(fx->emissionRate, 0.f);
    const float emitUntil = fx->loop ? t : std::min(t, std::max(fx->duration, 0.f));
    const Vec3 origin = fx->transform().position();
    const uint32_t seed = mix(static_cast<uint32_t>(fx->playCount()) * 0x9e3779b9U ^
                              static_cast<uint32_t>(std::hash<std::string>{}(fx->object().path())));
    int drawn = 0;
    // Puffs 0..burstCount-1 are born at once; then one every 1/rate seconds.
    const int burst = std::max(fx->burstCount, 0);
    const int first = rate > 0.f ? std::max(0, static_cast<int>(std::floor((t - life) * rate))) : 0;
    const int last = rate > 0.f ? static_cast<int>(std::floor(emitUntil * rate)) : -1;
    auto drawPuff = [&](int k, float born) {
      const float age = t - born;
      if (age < 0.f || age >= life || drawn >= fx->maxParticles) return;
      ++drawn;
      const uint32_t h = mix(seed + static_cast<uint32_t>(k) * 0x85ebca6bU);
      const float z = unitFloat(h) * 2.f - 1.f, a = unitFloat(mix(h)) * 6.2831853f;
      const float r = std::sqrt(std::max(0.f, 1.f - z * z));
      const Vec3 dir(r * std::cos(a), r * std::sin(a), camera.orthographic() ? 0.f : z);
      const Vec3 at = origin + dir * (fx->startSpeed * age);
      const Vec3 s = camera.worldToScreenPoint(at);
      if (s.z <= 0.f) return;
      const Vec3 edge = camera.worldToScreenPoint(at + camera.transform().up() * (fx->startSize * 0.5f));
      const float radius = std::max(1.f, glm::length(Vec2(edge) - Vec2(s)) * scale_.y);
      const Vec2 c = toOutput(Vec2(s));
      Color col = fx->startColor;
      col.a *= 1.f - age / life;
      fillPolygon(puff, {c + Vec2(-radius, radius), c + Vec2(-radius, -radius), c + Vec2(radius, -radius), c + Vec2(radius, radius)},
                  col, nullptr);
    };
    for (int k = 0; k < burst; ++k) drawPuff(k, 0.f);
    for (int k = first; k <= last; ++k) drawPuff(burst + k, static_cast<float>(k) / rate);
  }
}

void SceneRenderer::drawSprites(const engine::Application& app, const engine::Camera& camera) {
  struct Item {
    const engine::SpriteRenderer* sprite;
    float depth;
    size_t index;
  };
  std::vector<Item> items;
  const Mat4 view = camera.viewMatrix();
  for (const engine::SpriteRenderer* s : app.findObjectsOfType<engine::SpriteRenderer>()) {
    if (!s->isVisible() || !s->spriteAsset()) continue;
    items.push_back({s, -(view * Vec4(s->transform().position(), 1.f)).z, items.size()});
  }
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.sprite->sortingOrder != b.sprite->sortingOrder) return a.sprite->sortingOrder < b.sprite->sortingOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.index < b.index;
  });
  for (const Item& item : items) {
    const engine::SpriteRenderer& s = *item.sprite;
    const engine::SpriteAsset& asset = *s.spriteAsset();
    const engine::Bounds b = s.localBounds();
    const Vec3 lo = b.min(), hi = b.max();
    const Vec3 local[4] = {{lo.x, lo.y, 0}, {lo.x, hi.y, 0}, {hi.x, hi.y, 0}, {hi.x, lo.y, 0}};
    Vec2 px[4];
    bool visible = true;
    for (int i = 0; i < 4; ++i) {
      const Vec3 sp = camera.worldToScreenPoint(s.transform().transformPoint(local[i]));
      if (sp.z <= 0.f) visible = false;
      px[i] = toOutput(Vec2(sp));
    }
    if (!visible) continue;
    const Corners q{px[0], px[1], px[2], px[3]};
    const float w = glm::length(q.br - q.bl), h = glm::length(q.tl - q.bl);
    if (SDL_Texture* drawing = svgs_.texture(asset, std::max(w, h))) {
      fillPolygon(boxOutline(), q, s.color * s.material.color, drawing, s.flipX, s.flipY);
      continue;
    }
    const float shorter = std::min(asset.size.x, asset.size.y);
    const Polygon outline = shapeOutline(asset.shape, shorter > 0.f ? asset.cornerRadius / shorter : 0.f, h > 0.f ? w / h : 1.f);
    SDL_Texture* tex = spriteTexture(asset);
    fillPolygon(outline, q, asset.color * s.color * s.material.color, tex, s.flipX, s.flipY);
  }
}

void SceneRenderer::drawCanvases(const engine::Application& app) {
  std::vector<engine::Canvas*> canvases;
  if (const auto* events = app.find<engine::EventSystem>()) canvases = events->canvasesInDrawOrder();
  for (const engine::Canvas* canvas : canvases)
    for (const engine::Graphic* g : canvas->graphicsInDrawOrder()) drawGraphic(*g);
}

void SceneRenderer::fillImage(const engine::Image& image, const Polygon& outline, const Corners& q, Color paint, SDL_Texture* tex) {
  if (image.type != engine::ImageType::Filled) {
    fillPolygon(outline, q, paint, tex);
    return;
  }
  for (const Polygon& piece : filledPieces(outline, image.fillMethod, image.fillOrigin(), image.fillAmount(), image.fillClockwise))
    fillPolygon(piece, q, paint, tex);
}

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
      const Vec2 u = (q.br - q.bl) / w, v = (q.tl - q.bl) / h;
      const Vec2 centre = (q.bl + q.tr) * 0.5f;
      if (w / h > want) w = h * want; else h = w / want;
      q = {centre - u * (w / 2) - v * (h / 2), centre - u * (w / 2) + v * (h / 2), centre + u * (w / 2) + v * (h / 2),
           centre + u * (w / 2) - v * (h / 2)};
    }
    if (SDL_Texture* drawing = asset ? svgs_.texture(*asset, std::max(w, h)) : nullptr) {
      fillImage(*image, boxOutline(), q, color, drawing);
      return;
    }
    const engine::SpriteShape shape = asset ? asset->shape : engine::SpriteShape::Box;
    const float shorter = asset ? std::min(asset->size.x, asset->size.y) : 0.f;
    const Polygon outline = shapeOutline(shape, shorter > 0.f ? asset->cornerRadius / shorter : 0.f, h > 0.f ? w / h : 1.f);
    SDL_Texture* tex = asset ? spriteTexture(*asset) : nullptr;
    const Color paint = asset ? asset->color * color : color;
    fillImage(*image, outline, q, paint, tex);
    return;
  }

  if (const auto* text = dynamic_cast<const engine::Text*>(&g)) {
    const float minX = std::min({q.bl.x, q.tl.x, q.tr.x, q.br.x}), maxX = std::max({q.bl.x, q.tl.x, q.tr.x, q.br.x});
    const float minY = std::min({q.bl.y, q.tl.y, q.tr.y, q.br.y}), maxY = std::max({q.bl.y, q.tl.y, q.tr.y, q.br.y});
    const float units = rect->rect().size.y;
    float perUnit = units > 0.f ? glm::length(q.tl - q.bl) / units : 0.f;
    if (!(perUnit > 0.f)) {
      const engine::Canvas* canvas = g.canvas();
      perUnit = (canvas ? canvas->rootCanvas()->scaleFactor() : 1.f) * scale_.y;
    }
    text_.draw(*text, {minX, minY, maxX - minX, maxY - minY}, perUnit, color);
  }
}

}  // namespace frontend
