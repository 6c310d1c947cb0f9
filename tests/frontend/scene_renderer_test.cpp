#include <SDL.h>

#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_library.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "render_fixture.h"

namespace frontend::test {
namespace {

using engine::FillMethod;
using engine::SpriteShape;

struct SpriteDrawing : RenderFixture {
  engine::SpriteRenderer& sprite(const char* name, Vec3 at, Color color, int order = 0) {
    engine::SceneObject& o = app.createObject(name);
    o.transform().setPosition(at);
    auto& s = o.addComponent<engine::SpriteRenderer>();
    s.setSprite("unit");
    s.color = color;
    s.sortingOrder = order;
    return s;
  }
};

TEST_F(SpriteDrawing, ASpriteIsPaintedWhereTheCameraPutsItAndNowhereElse) {
  sprite("Red", {2, 3, 0}, {1, 0, 0, 1});
  frame();
  paint();
  EXPECT_TRUE(near(atWorld({2, 3, 0}), {255, 0, 0, 255}));
  EXPECT_TRUE(near(atWorld({2.4f, 3.4f, 0}), {255, 0, 0, 255}));  // inside its 1 x 1 box
  // The box reaches 0.5 from its centre at x = 2, so 2.4 is inside and 2.7 is outside.
  EXPECT_TRUE(near(atWorld({2.7f, 3, 0}), kBackground));
  EXPECT_TRUE(near(atWorld({-2, -3, 0}), kBackground));
}

TEST_F(SpriteDrawing, SortingOrderWinsOverHierarchyAndRotationTurnsTheBox) {
  // Green is created first and would be covered by Red if creation order decided; its higher
  // sorting order has to keep it on top.
  sprite("Green", {0, 0, 0}, {0, 1, 0, 1}, 5);
  sprite("Red", {0, 0, 0}, {1, 0, 0, 1}, 1);
  auto& turned = sprite("Blue", {0, -3, 0}, {0, 0, 1, 1});
  turned.transform().setEulerAngles({0, 0, 45});
  frame();
  paint();
  EXPECT_TRUE(near(atWorld({0, 0, 0}), {0, 255, 0, 255}));
  // Turned by 45 degrees its corners reach 0.7 along the axes, and its old corners are empty.
  EXPECT_TRUE(near(atWorld({0, -3 + 0.62f, 0}), {0, 0, 255, 255}));
  // The turned box ends where |x| + |y| is about 0.71. This point has 0.9 and is outside, although
  // the box would cover it without the turn.
  EXPECT_TRUE(near(atWorld({0.45f, -3 + 0.45f, 0}), kBackground));
}

TEST_F(SpriteDrawing, ShapesOfTheLibraryAreDrawnInTheirOwnColourTimesTheRenderers) {
  auto& lib = app.emplace<engine::SpriteLibrary>();
  engine::SpriteAsset unit;
  unit.name = "unit";
  lib.add(unit);
  engine::SpriteAsset ball;
  ball.name = "ball";
  ball.shape = SpriteShape::Circle;
  ball.size = Vec2(2.f);
  ball.color = {1, 1, 0, 1};
  lib.add(ball);
  engine::SceneObject& o = app.createObject("Ball");
  auto& s = o.addComponent<engine::SpriteRenderer>();
  s.setSprite("ball");
  // The colours multiply per channel: (1, 1, 0) times (1, 0.5, 1) is (1, 0.5, 0), painted as 255,
  // 128, 0.
  s.color = {1, 0.5f, 1, 1};
  frame();
  paint();
  EXPECT_TRUE(near(atWorld({0, 0, 0}), {255, 128, 0, 255}));
  EXPECT_TRUE(near(atWorld({0.9f, 0, 0}), {255, 128, 0, 255}));
  // The circle has a radius of 1. This point is about 1.2 from the centre, yet within the 2 x 2
  // square around it.
  EXPECT_TRUE(near(atWorld({0.85f, 0.85f, 0}), kBackground));  // the circle leaves the corners
}

TEST_F(RenderFixture, ACubeIsLitFromAboveAndShowsOnlyItsNearFaces) {
  camera.setOrthographic(false);
  camera.setFieldOfView(60);
  // The camera stands above and in front of the cube and looks down at it, so that the top and
  // front faces are both in view.
  cameraObject.transform().setPosition({0, 2.2f, -3});
  cameraObject.transform().setEulerAngles({35, 0, 0});
  engine::SceneObject& cube = app.createObject("Cube");
  cube.addComponent<engine::MeshRenderer>().shape = engine::PrimitiveShape::Cube;
  frame();
  paint();
  const Rgba top = atWorld({0, 0.5f, 0.f});
  const Rgba front = atWorld({0, -0.1f, -0.5f});
  EXPECT_FALSE(near(top, kBackground));
  EXPECT_FALSE(near(front, kBackground));
  EXPECT_GT(top.brightness(), front.brightness() + 30);
  // The back face, darker than both, must not be painted over the front one.
  EXPECT_GT(front.brightness(), 3 * 120);
  // Above the cube only sky, the same across its row.
  const Vec3 above = camera.worldToScreenPoint({0, 3, 0});
  // The pixel above the cube is compared with one near the left edge of the same row, so the test
  // needs no fixed sky colour.
  EXPECT_TRUE(near(at(Vec2(above)), at({2.f, above.y})));
}

TEST_F(RenderFixture, ANearerBoxHidesTheOneBehindIt) {
  camera.setOrthographic(false);
  cameraObject.transform().setPosition({0, 0, -6});
  auto box = [&](const char* name, float z, Color c) {
    engine::SceneObject& o = app.createObject(name);
    o.transform().setPosition({0, 0, z});
    auto& m = o.addComponent<engine::MeshRenderer>();
    m.material.color = c;
  };
  box("Near", 0, {1, 0, 0, 1});  // listed first, drawn last
  box("Far", 2, {0, 0, 1, 1});
  frame();
  paint();
  // Both boxes lie on the camera's axis, so the middle of the picture is covered by both and shows
  // which one won.
  const Rgba centre = at({kWidth / 2.f, kHeight / 2.f});
  EXPECT_GT(centre.r, 100);
  // Red is only held above 100 because lighting shades it, but the near box has no blue, so any
  // blue here comes from the far one.
  EXPECT_EQ(centre.b, 0);
}

struct CanvasDrawing : RenderFixture {
  // The initializer runs after the RenderFixture base is built, so overlay() can already use the
  // application.
  engine::SceneObject& canvas = overlay();
};

// A software renderer of its own, for a painter whose caches a test watches from the start.
struct OwnRenderer {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, RenderFixture::kWidth, RenderFixture::kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  OwnRenderer() = default;
  OwnRenderer(const OwnRenderer&) = delete;
  OwnRenderer& operator=(const OwnRenderer&) = delete;
  ~OwnRenderer() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
};

// Canvas drawing with a painter of its own (made after the renderer, let go before it).
struct OwnPainter : CanvasDrawing {
  OwnRenderer own;
  SceneRenderer painter{own.renderer, app.log()};
};

struct FillCase {
  const char* name;
  FillMethod method;
  int origin;
  bool clockwise;
  Vec2 filled, empty;  // points in the image's rectangle, 0..1
};

TEST_F(CanvasDrawing, HalfFilledImagesCoverHalfTheirRectangleFromTheirOrigin) {
  const FillCase cases[] = {
      {"horizontal from the left", FillMethod::Horizontal, 0, true, {0.25f, 0.5f}, {0.75f, 0.5f}},
      {"horizontal from the right", FillMethod::Horizontal, 1, true, {0.75f, 0.5f}, {0.25f, 0.5f}},
      {"vertical from the bottom", FillMethod::Vertical, 0, true, {0.5f, 0.25f}, {0.5f, 0.75f}},
      {"vertical from the top", FillMethod::Vertical, 1, true, {0.5f, 0.75f}, {0.5f, 0.25f}},
      {"radial from the bottom, clockwise", FillMethod::Radial360, 0, true, {0.25f, 0.5f}, {0.75f, 0.5f}},
      {"radial from the bottom, anticlockwise", FillMethod::Radial360, 0, false, {0.75f, 0.5f}, {0.25f, 0.5f}},
  };
  const float x = 40, y = 100, size = 160;
  std::vector<engine::Image*> images;
  for (const FillCase& c : cases) {
    engine::SceneObject& o = rect(c.name, canvas, x, y, size, size);
    auto& img = o.addComponent<engine::Image>();
    img.type = engine::ImageType::Filled;
    img.setColor({1, 1, 1, 1});
    images.push_back(&img);
    // All images share one rectangle, so each is kept inactive except during its own case;
    // otherwise they would paint over each other.
    o.setActive(false);
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    const FillCase& c = cases[i];
    images[i]->object().setActive(true);
    images[i]->fillMethod = c.method;
    images[i]->setFillOrigin(c.origin);
    images[i]->fillClockwise = c.clockwise;
    images[i]->setFillAmount(0.5f);
    frame();
    paint();
    EXPECT_TRUE(near(at({x + c.filled.x * size, y + c.filled.y * size}), {255, 255, 255, 255}));
    EXPECT_TRUE(near(at({x + c.empty.x * size, y + c.empty.y * size}), kBackground));
    const int painted = paintedIn({x, y}, {x + size, y + size});
    // Half of 160 x 160 is 12800 pixels, and the tolerance of 640 equals four rows, which leaves
    // room for the edges of the fill.
    EXPECT_NEAR(painted, size * size / 2, size * 4);
    images[i]->object().setActive(false);
  }
}

TEST_F(CanvasDrawing, GroupAlphaAndButtonTintsChangeTheImagesColour) {
  engine::SceneObject& faded = rect("Faded", canvas, 10, 10, 60, 60);
  faded.addComponent<engine::CanvasGroup>().setAlpha(0.5f);
  faded.addComponent<engine::Image>().setColor({1, 1, 1, 1});
  engine::SceneObject& off = rect("Disabled", canvas, 100, 10, 60, 60);
  off.addComponent<engine::Image>().setColor({1, 1, 1, 1});
  auto& button = off.addComponent<engine::Button>();
  // Without a fade the disabled tint applies at once and one frame is enough to see it.
  button.colors.fadeDuration = 0;
  button.setInteractable(false);
  frame();
  paint();
  // Half of white over the background; the disabled tint (0.78, half clear) likewise.
  EXPECT_TRUE(near(at({40, 40}), {(255 + 20) / 2, (255 + 40) / 2, (255 + 60) / 2, 255}, 4));
  // The tint's grey comes to 200, so over the background's red of 20 at half alpha the result is
  // (200 + 20) / 2 = 110.
  const int d = static_cast<int>(std::lround(0.7843137f * 255));
  EXPECT_TRUE(near(at({130, 40}), {(d + 20) / 2, (d + 40) / 2, (d + 60) / 2, 255}, 4));
}

TEST_F(CanvasDrawing, ATextPaintsInsideItsRectangleScaledByTheCanvas) {
  engine::SceneObject& label = rect("Label", canvas, 20, 200, 200, 60);
  auto& text = label.addComponent<engine::Text>();
  text.setText("HELLO");
  text.fontSize = 30;
  text.alignment = engine::TextAnchor::MiddleCenter;
  text.setColor({1, 1, 1, 1});
  frame();
  paint();
  const int inside = paintedIn({20, 200}, {220, 260});
  EXPECT_GT(inside, 200);
  // The two bands checked for stray ink stop five pixels short of the rectangle, below and above
  // it.
  EXPECT_EQ(paintedIn({0, 0}, {kWidth, 195}), 0);
  EXPECT_EQ(paintedIn({0, 265}, {kWidth, kHeight}), 0);
  // Centred: about as much ink left of the middle as right of it.
  const int left = paintedIn({20, 200}, {120, 260}), right = paintedIn({120, 200}, {220, 260});
  EXPECT_NEAR(left, right, inside / 4);

  // The same label at half the size inks about a quarter as many pixels.
  text.fontSize = 15;
  // No frame is stepped in between: the painter has to pick up the new font size by itself.
  paint();
  // Half the size in both directions leaves a quarter of the ink; the tolerance accepts anything
  // from one to three eighths.
  EXPECT_NEAR(paintedIn({20, 200}, {220, 260}), inside / 4, inside / 8);
}

TEST_F(CanvasDrawing, RichTextColoursItsTaggedPart) {
  engine::SceneObject& label = rect("Label", canvas, 10, 200, 220, 60);
  auto& text = label.addComponent<engine::Text>();
  text.setText("<color=#ff0000>RRRR</color>   <b>WW</b>");
  text.fontSize = 36;
  text.alignment = engine::TextAnchor::MiddleLeft;
  text.setColor({1, 1, 1, 1});
  frame();
  paint();
  int red = 0, white = 0, tags = 0;
  for (int y = 200; y < 260; ++y)
    for (int x = 10; x < 230; ++x) {
      // Adding 0.5 samples the middle of each pixel.
      const Rgba p = at({x + 0.5f, y + 0.5f});
      // The thresholds count pixels close to full red or full white and pass over the blended ones
      // at the edges of letters.
      if (p.r > 200 && p.g < 60) ++red;
      if (p.r > 200 && p.g > 200 && p.b > 200) ++white;
    }
  // "<color=#ff0000>" written out would need far more than the rectangle's width.
  for (int y = 0; y < 195; ++y) tags += paintedIn({0, static_cast<float>(y)}, {kWidth, y + 1.f});
  EXPECT_GT(red, 100);
  EXPECT_GT(white, 100);
  EXPECT_EQ(tags, 0);
}

TEST_F(OwnPainter, TextTexturesAreKeptAcrossFramesAndLetGoWhenUnused) {
  auto& text = rect("Counter", canvas, 0, 0, 200, 50).addComponent<engine::Text>();
  text.setText("same");
  frame();
  painter.draw(app);
  const size_t pieces = painter.text().cachedPieces(), fonts = painter.text().openFonts();
  for (int i = 0; i < 5; ++i) painter.draw(app);
  EXPECT_EQ(painter.text().cachedPieces(), pieces);
  EXPECT_EQ(painter.text().openFonts(), fonts);
  // A counter changing every frame does not pile up textures.
  for (int i = 0; i < 300; ++i) {
    text.setText(std::to_string(i));
    painter.draw(app);
  }
  EXPECT_LT(painter.text().cachedPieces(), 60u);
  EXPECT_EQ(painter.text().openFonts(), fonts);
}

// A label that shrinks to fit is set smaller only when its own size does not fit its
// rectangle, and then fits it; one that does not shrink spills, and says so.
TEST_F(OwnPainter, AShrinkingLabelIsSetSmallerOnlyWhenItsSizeDoesNotFit) {
  auto& text = rect("Badge", canvas, 20, 20, 90, 70).addComponent<engine::Text>();
  text.fontSize = 40;
  text.alignment = engine::TextAnchor::MiddleCenter;
  struct Case {
    const char* text;
    bool shrink, spills;
  };
  for (const Case c : {Case{"7", true, false}, Case{"123.5K", true, false}, Case{"123.5K", false, true},
                       Case{"two\nlines", true, false}}) {
    SCOPED_TRACE(std::string(c.text) + (c.shrink ? " shrinking" : ""));
    text.setText(c.text);
    text.shrinkToFit = c.shrink;
    frame();
    painter.draw(app);
    painter.draw(app);  // the overflows of the frame drawn before
    EXPECT_EQ(!painter.text().overflows().empty(), c.spills);
  }
  // A short text keeps its size: as tall as the same text that does not shrink.
  auto inkRows = [&] {
    text.setText("7");
    frame();
    paint();
    int rows = 0;
    for (int y = 20; y < 90; ++y) rows += paintedIn({20, static_cast<float>(y)}, {110, y + 1.f}) > 0;
    return rows;
  };
  text.shrinkToFit = true;
  const int shrinking = inkRows();
  text.shrinkToFit = false;
  EXPECT_EQ(shrinking, inkRows());
}

// Bold and italic labels are set in the family's own face files, each opened once per size; a
// font file of one face is emboldened rather than replaced, and an unknown name falls back to
// the default family's faces.
TEST_F(OwnPainter, EachFaceOfALabelOpensItsFamilysFileOnce) {
  auto& text = rect("Label", canvas, 0, 0, 400, 80).addComponent<engine::Text>();
  text.setText("Face");
  text.fontSize = 37;
  struct Case {
    const char* font;
    engine::FontStyle style;
    size_t opened;  // font files opened by the label
  };
  const Case cases[] = {
      {"", engine::FontStyle::Normal, 1},         {"", engine::FontStyle::Bold, 1},
      {"", engine::FontStyle::Italic, 1},         {"", engine::FontStyle::BoldAndItalic, 1},
      {"", engine::FontStyle::Bold, 0},           {"OpenSans-Bold", engine::FontStyle::Normal, 1},
      {"OpenSans-Bold", engine::FontStyle::Bold, 0}, {"NoSuchFont", engine::FontStyle::Italic, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.font) + " style " + std::to_string(static_cast<int>(c.style)));
    text.font = c.font;
    text.fontStyle = c.style;
    const size_t before = painter.text().openFonts();
    frame();
    painter.draw(app);
    EXPECT_EQ(painter.text().openFonts() - before, c.opened);
    EXPECT_TRUE(painter.text().overflows().empty());
  }
}

TEST_F(RenderFixture, AWorldSpaceCanvasLabelSitsOnItsObject) {
  engine::SceneObject& stone = app.createObject("Stone", nullptr, true);
  // The object stays inactive while its canvas and label are set up and is activated once
  // everything is in place.
  stone.setActive(false);
  auto& c = stone.addComponent<engine::Canvas>();
  c.renderMode = engine::RenderMode::WorldSpace;
  engine::RectTransform& rt = *stone.rectTransform();
  rt.setSizeDelta({200, 100});
  // 200 x 100 canvas units at a scale of 0.01 cover 2 x 1 world units.
  rt.setLocalScale(Vec3(0.01f));
  rt.setPosition({-2, 2, 0});
  engine::SceneObject& label = app.createObject("Label", &stone, true);
  // Anchors from corner to corner with a size delta of zero make the label fill the whole canvas.
  label.rectTransform()->setAnchors(Vec2(0.f), Vec2(1.f));
  label.rectTransform()->setSizeDelta(Vec2(0.f));
  auto& text = label.addComponent<engine::Text>();
  text.setText("88");
  text.fontSize = 80;
  text.alignment = engine::TextAnchor::MiddleCenter;
  text.setColor({1, 1, 1, 1});
  stone.setActive(true);
  frame();
  paint();
  const Vec2 centre(camera.worldToScreenPoint({-2, 2, 0}));
  // The canvas reaches 1 unit right and 0.5 up from its centre, so the difference of the two
  // screen points is half its size in pixels.
  const Vec2 half(camera.worldToScreenPoint({-1, 2.5f, 0}) - camera.worldToScreenPoint({-2, 2, 0}));
  EXPECT_GT(paintedIn(centre - half, centre + half), 50);
  EXPECT_EQ(paintedIn({0, 0}, {kWidth, centre.y - half.y - 2}), 0);
}

}  // namespace
}  // namespace frontend::test
