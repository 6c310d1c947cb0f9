// Sprites drawn from the shipped vector pictures: read once, kept across frames, never a flat
// block of colour, and their shape standing in when a picture cannot be read.

#include <SDL.h>

#include <fstream>
#include <optional>
#include <set>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/sprite_library.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "frontend/scene_renderer.h"
#include "render_fixture.h"

namespace frontend::test {
namespace {

struct SvgSprites : RenderFixture {
  engine::SpriteLibrary& lib;
  RendererPtr renderer;
  std::optional<SceneRenderer> painter;

  SvgSprites() : lib(engine::installSprites(app, defaultAssetsDir() / "sprites.json")) {}

  // One painter kept across frames, drawing into `picture`, as a window's does.
  void keepPainter() {
    picture = arcade_test::Picture(SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888)));
    renderer.reset(SDL_CreateSoftwareRenderer(picture.surface()));
    ASSERT_TRUE(renderer);
    painter.emplace(renderer.get(), app.log());
  }
  void draw() {
    painter->draw(app);
    SDL_RenderPresent(renderer.get());
  }

  // Shows one sprite of the library alone, its longer side `units` world units long.
  engine::SpriteRenderer& show(const engine::SpriteAsset& asset, float units = 4.f) {
    engine::SceneObject& o = app.createObject(asset.name);
    auto& s = o.addComponent<engine::SpriteRenderer>();
    s.setSprite(asset.name);
    const float k = units / std::max(asset.size.x, asset.size.y);
    o.transform().setLocalScale({k, k, 1.f});
    return s;
  }

  // The distinct colours painted in a square of `side` pixels around the screen's centre.
  size_t coloursAtCentre(int side) const {
    std::set<int> seen;
    for (int y = kHeight / 2 - side / 2; y < kHeight / 2 + side / 2; ++y)
      for (int x = kWidth / 2 - side / 2; x < kWidth / 2 + side / 2; ++x) {
        const Rgba c = at({x + 0.5f, y + 0.5f});
        seen.insert((c.r << 16) | (c.g << 8) | c.b);
      }
    return seen.size();
  }
};

TEST_F(SvgSprites, EveryShippedDrawingIsReadAndPaintsMoreThanOneFlatColour) {
  engine::LogCapture log(app.log());
  int drawings = 0;
  for (const std::string& name : lib.names()) {
    const engine::SpriteAsset& asset = lib.get(name);
    if (asset.svg.empty()) continue;
    ++drawings;
    engine::SpriteRenderer& s = show(asset);
    frame();
    paint();
    // A flat shape is one colour and its edge; a drawing has shading, lines and highlights.
    EXPECT_GE(coloursAtCentre(120), 12u) << name << " (" << asset.svg << ")";
    s.object().destroy();
    frame();
  }
  EXPECT_GE(drawings, 20) << "the games' sprites are drawings";
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

TEST_F(SvgSprites, AnImageShowsItsDrawingTintedByItsOwnColourOnly) {
  engine::SceneObject& canvas = overlay();
  auto& image = rect("Icon", canvas, 60, 140, 120, 120).addComponent<engine::Image>();
  image.setSprite("ui_sound_off");
  frame();
  paint();
  EXPECT_GE(coloursAtCentre(100), 12u);
  const Rgba lit = at({120, 200});
  image.setColor({1, 1, 1, 0.f});
  paint();
  EXPECT_TRUE(near(at({120, 200}), kBackground)) << "a clear image shows nothing, drawing or not";
  EXPECT_FALSE(near(lit, kBackground));
}

TEST_F(SvgSprites, APictureIsRasterisedOnceAndAgainOnlyWhenShownLarger) {
  keepPainter();
  engine::SpriteRenderer& coin = show(lib.get("shooter_coin"), 1.f);  // 40 pixels: a 64-pixel picture
  frame();
  for (int i = 0; i < 3; ++i) draw();
  EXPECT_EQ(painter->svgSprites().rasterisations(), 1);
  coin.transform().setLocalScale({1.5f / 0.36f, 1.5f / 0.36f, 1.f});  // 60 pixels: still covered
  draw();
  EXPECT_EQ(painter->svgSprites().rasterisations(), 1);
  coin.transform().setLocalScale({4.f / 0.36f, 4.f / 0.36f, 1.f});  // 160 pixels: a 256-pixel picture
  draw();
  draw();
  EXPECT_EQ(painter->svgSprites().rasterisations(), 2);
}

// A picture shown small and then, in the same frame, larger is rasterised again; what was
// queued with the small one must still draw it.
TEST_F(SvgSprites, ADrawingShownSmallThenLargerInOneFrameShowsInBoth) {
  engine::SceneObject& canvas = overlay();
  rect("Small", canvas, 20, 20, 40, 40).addComponent<engine::Image>().setSprite("ui_coin");
  rect("Large", canvas, 100, 100, 200, 200).addComponent<engine::Image>().setSprite("ui_coin");
  frame();
  paint();
  std::set<int> seen;
  for (int y = 30; y < 50; ++y)
    for (int x = 30; x < 50; ++x) {
      const Rgba c = at({x + 0.5f, y + 0.5f});
      seen.insert((c.r << 16) | (c.g << 8) | c.b);
    }
  EXPECT_GE(seen.size(), 8u) << "the small coin is drawn";
  EXPECT_FALSE(near(at({40, 40}), kBackground)) << "the small coin is drawn";
  EXPECT_GE(coloursAtCentre(60), 12u) << "the large one too";
}

TEST_F(SvgSprites, AMissingOrBrokenPictureIsDrawnAsItsShapeAndSaidOnce) {
  engine::LogCapture log(app.log());
  keepPainter();
  const std::filesystem::path broken = std::filesystem::temp_directory_path() / "arcade_svg_sprite_test_broken.svg";
  { std::ofstream(broken) << "<svg this is not"; }
  struct Case {
    const char* name;
    std::string svg;
  };
  std::vector<Case> cases = {{"missing", "sprites/no_such_drawing.svg"}};
#if !defined(__SANITIZE_ADDRESS__)
  // SDL_image keeps 16 bytes of every picture it fails to decode, which the leak checker of the
  // sanitizer build would report as ours.
  cases.push_back({"broken", broken.string()});
#endif
  for (const Case& c : cases) {
    engine::SpriteAsset ball;
    ball.name = c.name;
    ball.shape = engine::SpriteShape::Circle;
    ball.size = Vec2(2.f);
    ball.color = {1, 1, 0, 1};
    ball.svg = c.svg;
    lib.add(ball);
    engine::SpriteRenderer& s = show(lib.get(c.name), 2.f);
    frame();
    draw();
    draw();
    EXPECT_TRUE(near(atWorld({0, 0, 0}), {255, 255, 0, 255})) << c.name;
    EXPECT_TRUE(near(atWorld({0.85f, 0.85f, 0}), kBackground)) << c.name << ": the circle, not its box";
    s.object().destroy();
    frame();
  }
  std::filesystem::remove(broken);
  ASSERT_EQ(log.errors().size(), cases.size()) << "one line for each picture, not one per frame";
  EXPECT_NE(log.errors()[0].find("sprite 'missing'"), std::string::npos) << log.errors()[0];
  EXPECT_NE(log.errors().back().find("drawn as its shape"), std::string::npos) << log.errors().back();
}

}  // namespace
}  // namespace frontend::test
