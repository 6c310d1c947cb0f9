/*
 * Exercises the template store against the asset files under dataDir(): looking templates up by
 * path, copying them into a running application, querying them by root component, and loading a
 * scene whose objects are template copies. The Recorder components in those files write their
 * lifecycle calls to the process-wide journal(), so many checks read the order of creation and
 * start from that list. Creation is visible as soon as instantiate() returns, while starts need an
 * app.step().
 */
#include <gtest/gtest.h>

#include "engine/assets/install_assets.h"
#include "engine/assets/scene_file_source.h"
#include "engine/assets/template_ref.h"
#include "engine/assets/template_store.h"
#include "test_components.h"

using namespace engine;
using namespace assets_test;

namespace {

struct Templates : ::testing::Test {
  Application app;
  TemplateStore* store = nullptr;
  // The store is fetched only after installAssets() has put it into the application. The journal
  // is a static shared by all tests in the process, so it is emptied here and again in the
  // destructor; entries left by one test would break the exact comparisons in another.
  Templates() {
    app.log().setConsole(false);
    installAssets(app, dataDir(), testRegistry());
    store = &app.get<TemplateStore>();
    journal().clear();
  }
  ~Templates() override { journal().clear(); }
};

TEST_F(Templates, CopyIsPlacedAndCreatedWholeBeforeAnythingStarts) {
  SceneObject& stone = store->instantiate(app, store->get("stones/big"), {3, 4, 0}, quatFromEuler({0, 0, 90}));
  // References inside the copy were resolved before the first onCreate saw them.
  EXPECT_EQ(journal(), (std::vector<std::string>{"Stone.create watch=Stone/Core", "Core.create watch=Stone"}));
  EXPECT_EQ(componentOf<Recorder>(stone).watch.get(), &stone.child(0));
  EXPECT_NEAR(stone.transform().position().x, 3.f, 1e-5f);
  EXPECT_NEAR(stone.transform().position().y, 4.f, 1e-5f);
  // The child keeps its local place: (0, 1, 0) scaled by 2 and turned by 90 degrees.
  EXPECT_NEAR(stone.child(0).transform().position().x, 1.f, 1e-4f);
  // Scaling (0, 1, 0) by 2 gives (0, 2, 0), a quarter turn about z makes it (-2, 0, 0), and adding
  // the root's (3, 4, 0) gives (1, 4, 0).
  EXPECT_NEAR(stone.child(0).transform().position().y, 4.f, 1e-4f);

  app.step(1.0 / 60);
  EXPECT_EQ(journal(), (std::vector<std::string>{"Stone.create watch=Stone/Core", "Core.create watch=Stone", "Stone.start", "Core.start"}));

  // A second copy, under a parent, points at its own parts.
  SceneObject& holder = app.createObject("Holder");
  SceneObject& again = store->instantiate(app, TemplateRef{"stones/big"}, {0, 0, 0}, identityQuat(), &holder);
  EXPECT_EQ(again.parent(), &holder);
  EXPECT_EQ(componentOf<Recorder>(again).watch.get(), &again.child(0));
  EXPECT_EQ(componentOf<Recorder>(again.child(0)).watch.get(), &again);
}

TEST_F(Templates, CopyUnderAnInactiveParentWaitsForActivation) {
  SceneObject& shelf = app.createObject("Shelf");
  shelf.setActive(false);
  SceneObject& stone = store->instantiate(app, store->get("stones/big"), {0, 0, 0}, identityQuat(), &shelf);
  EXPECT_TRUE(journal().empty());
  // The copy's own flag stays true; it is the inactive parent alone that holds back onCreate.
  EXPECT_TRUE(stone.activeSelf());
  shelf.setActive(true);
  // One create entry for the root and one for its child. No start entries appear, because no step
  // has run.
  EXPECT_EQ(journal().size(), 2u);
}

TEST_F(Templates, RootComponentQueryIsSortedByPathAndStable) {
  auto paths = [](const std::vector<const Template*>& ts) {
    std::vector<std::string> out;
    for (const Template* t : ts) out.push_back(t->path());
    return out;
  };
  const auto recorders = store->withRootComponent("Test::Recorder");
  // aaa_first's root is itself a copy of stones/small, so it carries what that root carries.
  EXPECT_EQ(paths(recorders), (std::vector<std::string>{"aaa_first", "stones/big", "stones/small"}));
  EXPECT_EQ(paths(store->withRootComponent("Test::Sensor")),
            (std::vector<std::string>{"aaa_first", "stones/nested", "stones/small", "ui/panel"}));
  // The vectors hold Template pointers, so equality here means the same objects in the same order,
  // not merely equal contents.
  EXPECT_EQ(store->withRootComponent("Test::Recorder"), recorders) << "the same stored templates each time";
  EXPECT_TRUE(store->withRootComponent("Test::Wheel").empty());
}

TEST_F(Templates, PathsAreCheckedBeforeTheDisk) {
  EXPECT_TRUE(store->exists("stones/big"));
  // Apart from the first, which is simply absent, these paths are malformed or step outside the
  // templates: parent and current directory parts, a leading slash, a doubled slash, a backslash
  // and an empty path. exists() answers false for them, whereas get() throws.
  for (const char* bad : {"stones/nope", "../scenes/roundtrip", "/stones/big", "stones//big", "stones\\big", "", "./stones/big"})
    EXPECT_FALSE(store->exists(bad)) << bad;
  EXPECT_THROW(store->get("../scenes/roundtrip"), SceneFileError);
  EXPECT_THROW(store->get("stones/nope"), SceneFileError);
}

TEST_F(Templates, SceneObjectCanBeATemplateCopyWithOverrides) {
  loadSceneFileNow(app, dataDir() + "/scenes/instances.json");
  Scene& scene = app.activeScene();
  ASSERT_EQ(scene.rootCount(), 3u);
  SceneObject& boulder = scene.root(0);
  EXPECT_EQ(boulder.name(), "Boulder");
  EXPECT_EQ(boulder.tag(), "Enemy");
  EXPECT_FALSE(boulder.activeSelf());
  EXPECT_EQ(boulder.transform().localPosition(), Vec3(1, 2, 3));
  EXPECT_EQ(boulder.transform().localScale(), Vec3(2, 2, 2)) << "what is not overridden comes from the template";
  // The template's own reference used its own root name and still found the renamed copy's part.
  EXPECT_EQ(componentOf<Recorder>(boulder).watch.get(), &boulder.child(0));

  SceneObject& cluster = scene.root(1);
  ASSERT_EQ(cluster.childCount(), 2u);
  EXPECT_EQ(cluster.child(1).name(), "Right");
  EXPECT_EQ(cluster.child(1).transform().localPosition(), Vec3(1, 0, 0));

  // The scene's references reach into copies by the names the scene gave them.
  const Mover& aim = componentOf<Mover>(scene.root(2));
  EXPECT_EQ(aim.target.get(), &boulder.child(0));
  EXPECT_EQ(aim.eye.get(), cluster.child(1).getComponent<Sensor>());

  // Only the active copy's components were created.
  for (const std::string& entry : journal()) EXPECT_EQ(entry.find("Stone"), std::string::npos) << entry;
  // The inactive Boulder leaves no entries, so this one shows that the journal was filled at all
  // and that the loop above did not pass on an empty list.
  EXPECT_NE(std::find(journal().begin(), journal().end(), "Right.create watch=none"), journal().end());
}

}  // namespace
