/*
 * Loads scene files through the installed assets, checks the resulting objects value by value, and
 * dumps and re-reads them to show that nothing is lost. The fixture installs the build list, scene
 * source, registry and template store into one application, and later calls fetch them from there.
 * The dump is compared as JSON with a small tolerance for numbers. A last test without the fixture
 * pins the order in which fields are applied.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/install_assets.h"
#include "engine/assets/registry_service.h"
#include "engine/assets/scene_dump.h"
#include "engine/assets/scene_file_source.h"
#include "engine/assets/scene_reader.h"
#include "engine/assets/template_store.h"
#include "engine/core/rect_transform.h"
#include "test_components.h"

using namespace engine;
using namespace assets_test;

namespace {

// Left out of the registry on purpose, so that a dump meets a component it cannot write.
struct Untracked : Component {};

// Same shape and values, numbers within a rounding error (rotations pass through Euler angles).
void expectSameValues(const Json& a, const Json& b, const std::string& at = "") {
  // Numbers are compared before the types, since a whole number and a fraction can be different
  // JSON types and still be equal within the tolerance.
  if (a.is_number() && b.is_number()) {
    EXPECT_NEAR(a.get<double>(), b.get<double>(), 1e-4) << at;
    return;
  }
  ASSERT_EQ(a.type(), b.type()) << at;
  if (a.is_array()) {
    ASSERT_EQ(a.size(), b.size()) << at;
    for (size_t i = 0; i < a.size(); ++i) expectSameValues(a[i], b[i], at + "/" + std::to_string(i));
  } else if (a.is_object()) {
    // With equal sizes, finding every key of a in b is enough to show that the key sets are the
    // same.
    ASSERT_EQ(a.size(), b.size()) << at << ": " << a.dump() << " vs " << b.dump();
    for (auto it = a.begin(); it != a.end(); ++it) {
      ASSERT_TRUE(b.contains(it.key())) << at << "/" << it.key();
      expectSameValues(it.value(), b[it.key()], at + "/" + it.key());
    }
  } else {
    EXPECT_EQ(a, b) << at;
  }
}

void expectVec(const Vec3& v, const Vec3& want) {
  EXPECT_NEAR(v.x, want.x, 1e-4f);
  EXPECT_NEAR(v.y, want.y, 1e-4f);
  EXPECT_NEAR(v.z, want.z, 1e-4f);
}

// The installer takes the data directory as its root, so the scenes, templates and build list
// found by name come from there.
struct AssetsApp : ::testing::Test {
  Application app;
  AssetsApp() {
    app.log().setConsole(false);
    installAssets(app, dataDir(), testRegistry());
  }
};

TEST_F(AssetsApp, InstallerSetsBuildListSourceAndServices) {
  EXPECT_EQ(app.scenes().buildList(), (std::vector<std::string>{"roundtrip", "instances"}));
  ASSERT_NE(app.find<RegistryService>(), nullptr);
  EXPECT_NE(app.get<RegistryService>().registry().find("Test::Mover"), nullptr);
  app.scenes().loadNow("instances");  // by name, through the scene source
  EXPECT_EQ(app.activeScene().name(), "instances");
  // The build index is the position in the build list, where "instances" comes second.
  EXPECT_EQ(app.activeScene().buildIndex(), 1);
}

TEST_F(AssetsApp, DamagedSceneFileLeavesTheCurrentSceneAlone) {
  loadSceneFileNow(app, dataDir() + "/scenes/instances.json");
  // Both loads fail, one on a reference that resolves to nothing and one on an absent file. The
  // checks below show that the earlier scene is still active with its three roots, so a failed
  // load must not replace it.
  EXPECT_THROW(loadSceneFileNow(app, dataDir() + "/damaged/dangling_ref.json"), SceneFileError);
  EXPECT_THROW(loadSceneFileNow(app, dataDir() + "/scenes/nothing_here.json"), SceneFileError);
  EXPECT_EQ(app.activeScene().name(), "instances");
  EXPECT_EQ(app.activeScene().rootCount(), 3u);
}

TEST_F(AssetsApp, EveryKindOfValueIsReadAndSurvivesADumpReadBack) {
  loadSceneFileNow(app, dataDir() + "/scenes/roundtrip.json");
  Scene& scene = app.activeScene();
  ASSERT_EQ(scene.rootCount(), 2u);
  SceneObject& a = scene.root(0);
  SceneObject& b = scene.root(1);
  SceneObject& eye = b.child(0);

  EXPECT_EQ(a.tag(), "Player");
  EXPECT_EQ(a.layer(), 8);
  expectVec(a.transform().localPosition(), {1, 2, 3});
  expectVec(a.transform().localEulerAngles(), {0, 90, 0});
  expectVec(a.transform().localScale(), {1, 2, 1});
  EXPECT_FALSE(b.activeSelf());

  const Mover& m = componentOf<Mover>(a);
  EXPECT_FLOAT_EQ(m._speed, 4.5f);
  EXPECT_EQ(m.count, -3);
  EXPECT_TRUE(m.flag);
  EXPECT_EQ(m.label, "héllo");
  EXPECT_EQ(m.mode, Mode::Bounce);
  EXPECT_EQ(m.v2, Vec2(1, 2));
  EXPECT_EQ(m.v3, Vec3(1, 2, 3));
  EXPECT_EQ(m.v4, Vec4(1, 2, 3, 4));
  expectVec(eulerFromQuat(m.turn), {0, 0, 45});
  EXPECT_FLOAT_EQ(m.tint.g, 128.f / 255.f);
  EXPECT_FLOAT_EQ(m.tint.a, 128.f / 255.f);
  EXPECT_EQ(m.counts, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(m.path.size(), 2u);
  // b comes after a in the file, so this reference can only be filled in once the later object
  // exists. The same holds for target and eye below.
  EXPECT_EQ(m.path[0].marker.get(), &b) << "a reference inside a record inside a list";
  EXPECT_FALSE(m.path[1].marker);
  EXPECT_FLOAT_EQ(m.path[0].wait, 0.25f);
  EXPECT_EQ(m.target.get(), &b) << "forward reference";
  EXPECT_EQ(m.eye.get(), eye.getComponent<Sensor>()) << "component reference";
  EXPECT_EQ(m.follow().get(), &eye) << "reference through a property";
  EXPECT_EQ(m.spawn.path, "stones/small");
  // b is inactive, as checked above, and its references are resolved all the same.
  EXPECT_EQ(componentOf<Mover>(b).target.get(), &a) << "backward reference";
  EXPECT_FALSE(componentOf<Wheel>(a).enabled());
  const RectTransform* label = b.child(1).rectTransform();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->anchoredPosition(), Vec2(5, -5));
  EXPECT_EQ(label->anchorMax(), Vec2(1, 0));
  EXPECT_FLOAT_EQ(label->localPosition().z, -2.f);

  // Added after loading, so the dump has one component to list under "unregistered" and the
  // objects otherwise match the file.
  a.addComponent<Untracked>();
  const Json first = dumpScene(app);
  EXPECT_EQ(first["scene"], "roundtrip");
  EXPECT_EQ(first["objects"][0]["unregistered"].size(), 1u) << "components added by code are named, not written";

  const Registry& registry = app.get<RegistryService>().registry();
  // The dump goes back in as it is, so the reader also has to accept the "scene" and
  // "unregistered" keys that the dump added.
  app.scenes().registerScene("again", [&](Scene& s) { readScene(JsonDocument{first, nullptr}, "dump", s, registry, app.get<TemplateStore>()); });
  app.scenes().loadNow("again");
  Json second = dumpScene(app);
  Json firstObjects = first["objects"];
  // The second scene never had the Untracked component, so the entry is removed from this copy
  // before comparing.
  firstObjects[0].erase("unregistered");
  expectSameValues(firstObjects, second["objects"]);

  // The read-back callback list calls the read-back sensor.
  SceneObject& a2 = app.activeScene().root(0);
  Sensor* eye2 = &componentOf<Sensor>(app.activeScene().root(1).child(0));
  // The callback has to reach the sensor of the new scene: one invoke, one ping on eye2.
  componentOf<Mover>(a2).onHit.invoke();
  EXPECT_EQ(eye2->pings, 1);
  EXPECT_FLOAT_EQ(eye2->radius, 2.5f);
}

// Fields are applied in the order the file gives them, which setters with side effects see.
struct Ordered : Component {
  // Filled by the setters, so it records the order in which the reader called them. The getters
  // return a constant because only the calls matter.
  std::vector<std::string> calls;
  int a() const { return 0; }
  int b() const { return 0; }
  void setA(int) { calls.push_back("a"); }
  void setB(int) { calls.push_back("b"); }
};

TEST(SceneReader, AppliesFieldsInFileOrder) {
  Registry registry;
  registry.add<Ordered>("Test::Ordered").property("a", &Ordered::a, &Ordered::setA).property("b", &Ordered::b, &Ordered::setB);
  Application app;
  app.log().setConsole(false);
  TemplateStore templates(dataDir() + "/templates", registry);
  Scene scene(app, "s", -1);
  // The text gives b before a, while the registry lists a first, so the expected "b", "a" can come
  // from neither registration nor alphabetical order.
  readSceneText(R"({"objects": [{"name": "O", "components": [{"type": "Test::Ordered", "b": 1, "a": 2}]}]})", "x.json", scene, registry,
                templates);
  EXPECT_EQ(componentOf<Ordered>(scene.root(0)).calls, (std::vector<std::string>{"b", "a"}));
}

}  // namespace
