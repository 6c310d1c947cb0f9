// The world behind and under the campaign's models: the sky of a perspective camera, a floor
// that reaches the bottom of the picture however close the eye is, and what lies on the floor
// painted over it.

#include "engine/render/mesh_renderer.h"
#include "frontend/scene_renderer.h"
#include "frontend/clip_polygon.h"
#include "render_fixture.h"

namespace frontend::test {
namespace {

struct World : RenderFixture {
  World() {
    camera.setOrthographic(false);
    camera.setFieldOfView(60);
    cameraObject.transform().setPosition({0, 2, -10});
    cameraObject.transform().setEulerAngles({10, 0, 0});
  }
  engine::MeshRenderer& box(const char* name, Vec3 at, Vec3 scale, Color c, int order = 0) {
    engine::SceneObject& o = app.createObject(name);
    o.transform().setPosition(at);
    o.transform().setLocalScale(scale);
    auto& m = o.addComponent<engine::MeshRenderer>();
    m.material.color = c;
    m.sortingOrder = order;
    return m;
  }
};

TEST_F(World, APerspectiveSkyDeepensFromTheHorizonUpAndAFlatCameraKeepsItsColour) {
  frame();
  paint();
  const Rgba top = at({kWidth / 2.f, kHeight - 1.f}), low = at({kWidth / 2.f, 2.f});
  EXPECT_LT(top.brightness() + 60, low.brightness()) << "deeper at the top than at and below the horizon";
  EXPECT_GT(low.b, low.r) << "a pale shade of the background's blue, not grey";
  camera.setOrthographic(true);
  paint();
  EXPECT_TRUE(near(at({kWidth / 2.f, kHeight - 1.f}), kBackground));
  EXPECT_TRUE(near(at({kWidth / 2.f, 2.f}), kBackground));
}

TEST_F(World, AFloorReachesTheBottomOfThePictureEvenWhereItPassesBesideAndBehindTheEye) {
  // A floor stretching far behind the camera: its near faces project tens of thousands of
  // pixels off the picture unless they are cut to the view first.
  // A box, and a plane whose grid's cells around and behind the eye are each cut into pieces.
  engine::MeshRenderer& floor = box("Floor", {0, -0.5f, 0}, {200, 1, 200}, {0.2f, 0.8f, 0.3f, 1});
  for (const engine::PrimitiveShape shape : {engine::PrimitiveShape::Cube, engine::PrimitiveShape::Plane}) {
    SCOPED_TRACE(static_cast<int>(shape));
    floor.shape = shape;
    frame();
    paint();
    for (float x : {2.f, kWidth / 2.f, kWidth - 3.f}) {
      const Rgba ground = at({x, 2.f});
      EXPECT_GT(ground.g, ground.r + 40) << "at x " << x;
      EXPECT_GT(ground.g, ground.b + 40) << "at x " << x;
    }
  }
}

TEST_F(World, MarksAndShadowsOnTheGroundLayerShowOverTheFloorUnderWhatStandsOnThem) {
  box("Floor", {0, -0.5f, 0}, {40, 1, 40}, {0.9f, 0.9f, 0.9f, 1}, -10);
  box("Shadow", {0, 0.002f, 0}, {2, 0.002f, 2}, {0, 0, 0, 0.5f}, -1);
  box("Mark", {3, 0.002f, 0}, {1, 0.002f, 1}, {0, 0, 1, 1}, -5);
  box("Crate", {0, 0.5f, 0}, {1, 1, 1}, {1, 0, 0, 1});
  frame();
  paint();
  const Rgba shadow = atWorld({0.8f, 0.01f, -0.8f}), floor = atWorld({0, 0.01f, -5});
  EXPECT_LT(shadow.brightness() + 100, floor.brightness()) << "the shadow darkens the floor";
  const Rgba mark = atWorld({3, 0.01f, 0});
  EXPECT_GT(mark.b, mark.r + 100);
  const Rgba crate = atWorld({0, 0.5f, -0.5f});
  EXPECT_GT(crate.r, crate.b + 100) << "the crate stands over its shadow";
}

TEST_F(World, FacesKeptFromTheFrameBeforePaintWhatAFreshPainterPaints) {
  // One painter kept across frames, as a window keeps it, against a fresh one each frame,
  // pixel for pixel, while meshes move, change colour, come and go and the camera turns.
  engine::MeshRenderer& floor = box("Floor", {0, -0.5f, 0}, {40, 1, 40}, {0.9f, 0.9f, 0.95f, 1}, -10);
  box("Mark", {2, 0.002f, 1}, {1, 0.002f, 1}, {0, 0, 1, 1}, -5);
  engine::MeshRenderer& crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1}, {1, 0, 0, 1});
  engine::MeshRenderer& ball = box("Ball", {-2, 0.5f, 1}, {1, 1, 1}, {0, 1, 0, 0.6f});
  ball.shape = engine::PrimitiveShape::Sphere;
  engine::MeshRenderer* tower = &box("Tower", {2, 1, 3}, {1, 1, 1}, {0.5f, 0.5f, 0.5f, 1});
  tower->shape = engine::PrimitiveShape::Cylinder;

  const SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888));
  const RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
  SceneRenderer kept(renderer.get(), app.log());
  auto samePicture = [&](const char* step) {
    frame();
    kept.draw(app);
    const SurfacePtr fresh = renderToSurface(app, kWidth, kHeight);
    int differ = 0;
    for (int y = 0; y < kHeight; ++y)
      differ += std::memcmp(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch,
                            static_cast<const uint8_t*>(fresh->pixels) + y * fresh->pitch, kWidth * 4) != 0;
    EXPECT_EQ(differ, 0) << step << ": rows that differ";
    return kept.meshes().meshesKept();
  };
  samePicture("first frame");
  EXPECT_EQ(samePicture("nothing changed"), 5u);
  crate.transform().setPosition({0.5f, 0.5f, 0.5f});
  EXPECT_EQ(samePicture("the crate moved"), 4u);
  ball.material.color = {1, 1, 0, 0.6f};
  EXPECT_EQ(samePicture("the ball changed colour"), 4u) << "the crate, still again, is kept";
  ball.sortingOrder = 3;
  crate.transform().setLocalScale({2, 1, 1});
  EXPECT_EQ(samePicture("the ball's order and the crate's size changed"), 3u);
  cameraObject.transform().setEulerAngles({14, 5, 0});
  EXPECT_EQ(samePicture("the camera turned"), 0u);
  tower->setEnabled(false);
  EXPECT_EQ(samePicture("the tower hidden"), 4u);
  // The first of the meshes gone: every kept face lies nearer the start of the lists than it
  // did, on the ground layer and off it.
  floor.setEnabled(false);
  EXPECT_EQ(samePicture("the floor hidden"), 3u);
  floor.setEnabled(true);
  EXPECT_EQ(samePicture("the floor shown again"), 3u);
  app.destroy(tower->object());
  frame();
  tower = &box("Tower again", {-3, 1, 4}, {1, 2, 1}, {0.3f, 0.6f, 0.6f, 1});
  samePicture("the tower gone and another made");
  EXPECT_EQ(samePicture("nothing changed again"), 5u);
}

TEST_F(World, ABallSmallOnThePictureIsDrawnInFewerFacesYetCoversItsDisc) {
  // Seen flat (40 pixels a unit), a ball 80 pixels across is drawn in full detail, one 20 across
  // coarse: far fewer faces, the same round shape within what its edge pixels allow.
  camera.setOrthographic(true);
  cameraObject.transform().setEulerAngles({0, 0, 0});
  engine::MeshRenderer& ball = box("Ball", {0, 0, 0}, {1, 1, 1}, {0.9f, 0.3f, 0.2f, 1});
  ball.shape = engine::PrimitiveShape::Sphere;
  const SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888));
  const RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
  SceneRenderer painter(renderer.get(), app.log());
  auto look = [&](float scale) {
    SCOPED_TRACE(scale);
    ball.transform().setLocalScale(Vec3(scale));
    frame();
    const size_t triangles = painter.prepare(app).triangles();
    paint();
    const Vec2 centre(camera.worldToScreenPoint({0, 0, 0}));
    const float radius = 20.f * scale;
    const float disc = 3.14159265f * radius * radius;
    const int painted = paintedIn(centre - Vec2(radius + 3), centre + Vec2(radius + 3));
    EXPECT_GT(painted, 0.9f * disc);
    EXPECT_LT(painted, 1.05f * disc);
    EXPECT_FALSE(near(atWorld({0, 0, 0}), kBackground)) << "no hole in the middle";
    return triangles;
  };
  const size_t large = look(2.f), small = look(0.5f);
  EXPECT_LT(small, large / 2) << "coarse faces for the small ball";
  EXPECT_EQ(look(2.f), large) << "full detail again once it is large";
}

TEST(ClipToView, CutsAFaceToTheNearPlaneAndTheGuardBand) {
  auto polygon = [](std::initializer_list<engine::Vec4> corners) {
    ClipPolygon p;
    for (const engine::Vec4& c : corners) p.corner[p.count++] = c;
    return p;
  };
  // Clip space of a view: one corner far to the side, one behind the eye.
  ClipPolygon face = polygon({{0, 0, 0.5f, 1}, {1000, 0, 0.5f, 1}, {0, 0, -5, 0.1f}});
  clipToView(face);
  ASSERT_GE(face.count, 3);
  for (int i = 0; i < face.count; ++i) {
    const engine::Vec4& p = face.corner[i];
    EXPECT_GE(p.z + p.w, -1e-4f);
    EXPECT_LE(std::abs(p.x), 4 * p.w + 1e-3f);
    EXPECT_LE(std::abs(p.y), 4 * p.w + 1e-3f);
  }
  ClipPolygon behind = polygon({{0, 0, -5, 0.1f}, {1, 0, -5, 0.1f}, {0, 1, -5, 0.1f}});
  clipToView(behind);
  EXPECT_LT(behind.count, 3) << "a face wholly behind the eye is gone";
  ClipPolygon inside = polygon({{0, 0, 0.5f, 1}, {0.5f, 0, 0.5f, 1}, {0, 0.5f, 0.5f, 1}});
  const ClipPolygon before = inside;
  clipToView(inside);
  ASSERT_EQ(inside.count, before.count);
  for (int i = 0; i < inside.count; ++i) EXPECT_EQ(inside.corner[i], before.corner[i]) << "a face in view is left as it was";
  // A face far wider than the view on every side is cut down to the guard band's square.
  ClipPolygon wide = polygon({{-100, -100, 0.5f, 1}, {100, -100, 0.5f, 1}, {0, 100, 0.5f, 1}});
  clipToView(wide);
  ASSERT_EQ(wide.count, 4);
  for (int i = 0; i < wide.count; ++i) {
    EXPECT_NEAR(std::abs(wide.corner[i].x), 4.f, 1e-3f);
    EXPECT_NEAR(std::abs(wide.corner[i].y), 4.f, 1e-3f);
  }
}

}  // namespace
}  // namespace frontend::test
