/*
 * Checks what the renderers report without drawing: bounds, material values and the state of
 * particle playback. A sprite renderer looks its sprite up by name in the application's library,
 * takes a box from the size and pivot found there, and passes it through the object's transform to
 * get world bounds. The library tests load JSON against a temporary folder of small files and
 * check both what is accepted and how a bad entry is refused. Particle tests advance time through
 * frames of the application.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/scene_file_error.h"
#include "engine/core/application.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/sprite_library.h"
#include "engine/render/sprite_renderer.h"

using namespace engine;

namespace {

void expectNear(const Vec3& a, const Vec3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

struct RenderTest : ::testing::Test {
  Application app;
  RenderTest() { app.log().setConsole(false); }
  void frame(double dt = 0.1) { app.step(dt); }
};

TEST_F(RenderTest, SpriteBoundsComeFromTheLibrarySizeAndTheTransform) {
  SpriteAsset wheel;
  wheel.name = "wheel";
  wheel.size = {2, 1};
  wheel.pivot = {0.5f, 0.25f};
  // The renderer is given just a name, so it must find the library through the application.
  app.emplace<SpriteLibrary>().add(wheel);

  SceneObject& o = app.createObject("Wheel");
  o.transform().setPosition({3, 4, 0});
  o.transform().setLocalScale({2, 2, 1});
  auto& sr = o.addComponent<SpriteRenderer>();
  sr.setSprite("wheel");

  // In its own units: the pivot sits a quarter up, so the box's centre is above the origin.
  expectNear(sr.localBounds().center, {0, 0.25f, 0}, "local centre");
  expectNear(sr.localBounds().size, {2, 1, 0}, "local size ignores the scale");
  // The box's centre is (0.5 - 0.25) x 1 = 0.25 above the pivot; scaled by 2 that is 0.5, and 4 +
  // 0.5 = 4.5.
  expectNear(sr.bounds().center, {3, 4.5f, 0}, "world centre");
  expectNear(sr.bounds().size, {4, 2, 0}, "world size is scaled");

  o.transform().setEulerAngles({0, 0, 90});
  // World bounds are aligned to the axes and worked out again from the turned box, so 4 x 2
  // becomes 2 x 4.
  expectNear(sr.bounds().size, {2, 4, 0}, "a quarter turn swaps the sides");
  sr.flipY = true;
  expectNear(sr.localBounds().center, {0, -0.25f, 0}, "flipping mirrors the box about the pivot");

  sr.setSprite("");
  expectNear(sr.bounds().size, {0, 0, 0}, "no sprite covers nothing");
}

TEST_F(RenderTest, SpriteNamesTheLibraryDoesNotHoldAreRefused) {
  // Without a library every name is a unit box.
  SceneObject& free = app.createObject("Free");
  // This renderer is made before the library is added below, so there is nothing to check its name
  // against.
  auto& any = free.addComponent<SpriteRenderer>();
  any.setSprite("anything");
  expectNear(any.bounds().size, {1, 1, 0}, "unit box");

  SpriteAsset box;
  box.name = "box";
  app.emplace<SpriteLibrary>().add(box);
  LogCapture log(app.log());
  SceneObject& o = app.createObject("Stone");
  // Keeping the object inactive puts off the component's creation, so a name can be set before it
  // is checked.
  o.setActive(false);
  auto& sr = o.addComponent<SpriteRenderer>();
  sr.setSprite("missing");  // not created yet: checked on creation
  // Activation creates the component. A bad name is logged as an error at this point and does not
  // throw out of setActive.
  o.setActive(true);
  EXPECT_TRUE(log.containsError("no sprite \"missing\"")) << "the creation names the sprite";
  EXPECT_TRUE(log.containsError("Stone"));

  try {
    // Once the component exists, the same mistake throws at the call, with the object's name in
    // the message, so the caller can be found.
    sr.setSprite("nope");
    ADD_FAILURE() << "accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("SpriteRenderer on \"Stone\""), std::string::npos) << e.what();
  }
  sr.setSprite("box");
  EXPECT_EQ(sr.sprite(), "box");
}

class SpriteFiles : public ::testing::Test {
 protected:
  // The process id keeps test processes that run at the same time from writing into, or removing,
  // one another's folder.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("sprites_" + std::to_string(::getpid()));
  void SetUp() override {
    std::filesystem::create_directories(dir / "sprites");
    // A PNG header of a 256 x 128 picture is all the library reads.
    const unsigned char png[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 1, 0, 0, 0, 0, 128};
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and is complete when the library opens it.
    std::ofstream(dir / "sprites/cannon.png", std::ios::binary).write(reinterpret_cast<const char*>(png), sizeof png);
    std::ofstream(dir / "sprites/notes.txt") << "not a picture";
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(SpriteFiles, LibraryReadsPicturesAndShapes) {
  SpriteLibrary lib;
  lib.loadJson(Json::parse(R"({"sprites": {
      "cannon": {"file": "sprites/cannon.png", "pixelsPerUnit": 128, "pivot": [0.5, 0.25]},
      "note":   {"file": "sprites/notes.txt", "pixels": [50, 100]},
      "stone":  {"shape": "circle", "size": [1.5, 1.5], "color": "#ff8000"},
      "panel":  {"shape": "roundedBox", "size": [4, 2]},
      "coin":   {"shape": "circle", "svg": "sprites/not_drawn_yet.svg"}}})"),
               "sprites.json", dir);
  ASSERT_EQ(lib.size(), 5u);
  EXPECT_EQ(lib.get("coin").svg, "sprites/not_drawn_yet.svg") << "a drawing may be missing: its shape stands in";
  EXPECT_EQ(lib.get("coin").shape, SpriteShape::Circle);
  // 256 / 128 = 2 wide and 128 / 128 = 1 high.
  EXPECT_EQ(lib.get("cannon").size, Vec2(2, 1)) << "pixel size from the PNG header over pixelsPerUnit";
  EXPECT_EQ(lib.get("cannon").pivot, Vec2(0.5f, 0.25f));
  // The entry states its own pixel size because the file has no PNG header to read. 50 x 100
  // pixels come out as 0.5 x 1 units, so 100 pixels make a unit when the entry does not say.
  EXPECT_EQ(lib.get("note").size, Vec2(0.5f, 1.f));
  EXPECT_EQ(lib.get("stone").shape, SpriteShape::Circle);
  // The hex pair 80 is 128, hence 128 / 255 for green; alpha is 1 when the text leaves it out.
  EXPECT_EQ(lib.get("stone").color, (Color{1.f, 128.f / 255.f, 0.f, 1.f}));
  // The shorter side is 2, and 2 / 4 = 0.5.
  EXPECT_FLOAT_EQ(lib.get("panel").cornerRadius, 0.5f) << "a quarter of the shorter side by default";
  EXPECT_THROW(lib.get("ghost"), std::out_of_range);
}

TEST_F(SpriteFiles, LibraryRefusesBadEntriesWithTheirPathAndAddsNothing) {
  struct Case {
    const char* json;
    const char* where;
    const char* reason;
  };
  // The first case puts a good entry before the bad one, so the size check at the end of the loop
  // also proves that entries already read are dropped. A mistake in one field is reported at that
  // field; one that concerns the entry as a whole, such as a corner radius of 0.6 on a side of 1,
  // is reported at the entry.
  const Case cases[] = {
      {R"({"sprites": {"a": {"shape": "box"}, "b": {"shape": "star"}}})", "/sprites/b/shape", "unknown shape"},
      {R"({"sprites": {"a": {"shape": "box", "radius": 1}}})", "/sprites/a/radius", "unknown field"},
      {R"({"sprites": {"a": {"shape": "box", "cornerRadius": 1}}})", "/sprites/a/cornerRadius", "only a roundedBox"},
      {R"({"sprites": {"a": {"shape": "box", "size": [0, 1]}}})", "/sprites/a", "size must be positive"},
      {R"({"sprites": {"a": {"shape": "roundedBox", "size": [1, 1], "cornerRadius": 0.6}}})", "/sprites/a", "corner radius"},
      {R"({"sprites": {"a": {"file": "../x.png"}}})", "/sprites/a/file", "leaves the assets folder"},
      {R"({"sprites": {"a": {"file": "sprites/none.png"}}})", "/sprites/a/file", "no such file"},
      {R"({"sprites": {"a": {"shape": "box", "svg": "../a.svg"}}})", "/sprites/a/svg", "leaves the assets folder"},
      {R"({"sprites": {"a": {"shape": "box", "svg": ""}}})", "/sprites/a/svg", "a path inside"},
      {R"({"sprites": {"a": {"file": "sprites/cannon.png", "svg": "a.svg"}}})", "/sprites/a/svg", "unknown field"},
      {R"({"sprites": {"a": {"file": "sprites/notes.txt"}}})", "/sprites/a/file", "\"pixels\" is needed"},
      {R"({"sprites": {"a": {"file": "sprites/cannon.png", "shape": "box"}}})", "/sprites/a", "either"},
      {R"({"sprites": {"a": {"shape": "box", "color": [2]}}})", "/sprites/a/color", ""},
      {R"({"sprite": {}})", "/sprite", "unknown field"},
      {R"({"sprites": {"held": {"shape": "box"}}})", "/sprites/held", "already holds"},
  };
  for (const Case& c : cases) {
    // A new library for each case, holding one sprite beforehand. It gives the last case a name to
    // collide with, and lets the size show that a refusal leaves the earlier content alone.
    SpriteLibrary lib;
    SpriteAsset held;
    held.name = "held";
    lib.add(held);
    try {
      lib.loadJson(Json::parse(c.json), "sprites.json", dir);
      ADD_FAILURE() << c.json << ": accepted";
    } catch (const SceneFileError& e) {
      EXPECT_EQ(e.file(), "sprites.json");
      EXPECT_EQ(e.where(), c.where) << c.json;
      EXPECT_NE(e.reason().find(c.reason), std::string::npos) << c.json << ": " << e.reason();
    }
    EXPECT_EQ(lib.size(), 1u) << c.json << ": nothing of a refused file is added";
  }
}

TEST_F(RenderTest, EachRendererOwnsItsMaterialAndItsTextureOffsets) {
  SceneObject& a = app.createObject("A");
  auto& ma = a.addComponent<MeshRenderer>();
  SceneObject& b = app.createObject("B");
  auto& mb = b.addComponent<MeshRenderer>();
  // Materials are values: this copies the contents, and later changes to one do not reach the
  // other.
  mb.material = ma.material;

  EXPECT_EQ(ma.material.getTextureOffset("_MainTex"), Vec2(0.f)) << "an offset never set reads as zero";
  EXPECT_EQ(ma.material.getTextureScale("_MainTex"), Vec2(1.f));
  ma.material.setTextureOffset("_MainTex", {0.5f, 0});
  // Setting the same name again replaces its offset and adds no entry, so two names leave two
  // textures below.
  ma.material.setTextureOffset("_MainTex", {0.75f, 0});
  ma.material.setTextureOffset("_BumpMap", {0, 2});
  EXPECT_EQ(ma.material.mainTextureOffset(), Vec2(0.75f, 0));
  EXPECT_EQ(ma.material.textures.size(), 2u);
  EXPECT_EQ(mb.material.mainTextureOffset(), Vec2(0.f)) << "the other renderer's copy is untouched";

  a.transform().setPosition({0, 1, 0});
  a.transform().setLocalScale({2, 1, 3});
  ma.shape = PrimitiveShape::Capsule;
  // An unscaled capsule is 1 x 2 x 1, so a scale of (2, 1, 3) gives 2 x 2 x 3.
  EXPECT_EQ(ma.bounds().size, Vec3(2, 2, 3));
  EXPECT_EQ(ma.bounds().center, Vec3(0, 1, 0));
  ma.shape = PrimitiveShape::Plane;
  // The plane is 10 x 10 and flat before scaling, which gives 20 x 0 x 30.
  EXPECT_EQ(ma.bounds().size, Vec3(20, 0, 30));
}

TEST_F(RenderTest, ParticleEffectTracksPlayingUntilItsLastPuffFades) {
  SceneObject& o = app.createObject("Puff");
  // The effect starts as soon as its object becomes active, so its times are set while it is still
  // inactive.
  o.setActive(false);
  auto& fx = o.addComponent<ParticleEffect>();
  fx.duration = 0.5f;
  fx.startLifetime = 0.3f;
  o.setActive(true);
  EXPECT_TRUE(fx.isPlaying()) << "plays on awake";
  EXPECT_EQ(fx.playCount(), 1);

  // Emission lasts until 0.5, and a puff born at that moment fades at 0.5 + 0.3 = 0.8. The frames
  // end at 0.3, 0.6 and 0.9, one in each phase: emitting, fading and finished.
  frame(0.3);
  EXPECT_TRUE(fx.isEmitting());
  fx.play();  // already playing: no restart
  EXPECT_EQ(fx.playCount(), 1);
  EXPECT_NEAR(fx.time(), 0.3f, 1e-5f);
  frame(0.3);
  EXPECT_FALSE(fx.isEmitting());
  EXPECT_TRUE(fx.isPlaying()) << "puffs still fading";
  frame(0.3);
  EXPECT_FALSE(fx.isPlaying());

  fx.play();
  // After it has finished, play starts a new run and is counted, unlike the call made during
  // playback.
  EXPECT_EQ(fx.playCount(), 2);
  o.setActive(false);
  EXPECT_FALSE(fx.isPlaying()) << "deactivating stops it";

  fx.loop = true;
  // Becoming active again starts the effect without a call to play.
  o.setActive(true);
  // Two seconds are four times the duration, so an effect that did not loop would have ended long
  // before.
  for (int i = 0; i < 20; ++i) frame(0.1);
  EXPECT_TRUE(fx.isEmitting()) << "a looping effect goes on";
  fx.stop();
  // No frame runs after stop, so it ends playback at once and does not wait for the puffs to fade.
  EXPECT_FALSE(fx.isPlaying());
}

}  // namespace
