// Destroyed template copies come back as new copies: nothing of the old life reaches the new.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assets/install_assets.h"
#include "engine/assets/scene_dump.h"
#include "engine/assets/scene_file_source.h"
#include "engine/assets/template_pool.h"
#include "engine/assets/template_store.h"
#include "test_components.h"

using namespace engine;
using namespace assets_test;

namespace {

constexpr double kFrame = 1.0 / 60;

struct Pooled : ::testing::Test {
  Application app;
  TemplateStore* store = nullptr;
  const Template* shot = nullptr;
  Pooled() {
    app.log().setConsole(false);
    installAssets(app, dataDir(), testRegistry());
    store = &app.get<TemplateStore>();
    shot = &store->get("pooled/shot");
    journal().clear();
  }
  ~Pooled() override { journal().clear(); }
  SceneObject& fire(const Vec3& at = Vec3(0.f)) { return store->instantiate(app, *shot, at, identityQuat()); }
  size_t kept() const { return shot->pool() ? shot->pool()->size() : 0; }
  bool dumped(std::string_view name) {
    const Json dump = dumpScene(app);
    return std::any_of(dump["objects"].begin(), dump["objects"].end(), [&](const Json& o) { return o["name"] == name; });
  }
};

TEST_F(Pooled, ACopyHandedOutAgainIsANewCopy) {
  ASSERT_NE(shot->pool(), nullptr) << "a template of plain values is pooled";
  SceneObject& first = fire({1, 0, 0});
  app.step(kFrame);
  const Ref<SceneObject> old = &first;
  const Ref<Lifer> oldLifer = first.getComponent<Lifer>();
  // Its life changes what a new copy must not inherit.
  Lifer& l = *first.getComponent<Lifer>();
  l.speed = 99;
  l.note = "old life";
  first.setName("Renamed");
  first.setTag("Untagged");
  first.child(0).setActive(true);
  first.transform().setLocalScale(Vec3(4.f));
  first.destroy(5.f);  // a delayed destruction asked of the old life
  first.destroy();
  app.step(kFrame);
  EXPECT_FALSE(old) << "a destroyed copy's Refs are dead";
  EXPECT_EQ(kept(), 1u);
  // While kept it is nowhere: no lookup or dump finds it.
  EXPECT_EQ(app.findWithTag("shot"), nullptr);
  EXPECT_EQ(app.find("Renamed"), nullptr);
  EXPECT_FALSE(dumped("Renamed"));
  EXPECT_FALSE(dumped("Shot"));

  journal().clear();
  SceneObject& second = fire({0, 2, 0});
  EXPECT_EQ(&second, old.rawUnchecked()) << "the kept copy is the one handed out";
  EXPECT_EQ(kept(), 0u);
  EXPECT_FALSE(old) << "Refs to the old life stay dead when the memory comes back";
  EXPECT_FALSE(oldLifer);
  EXPECT_THROW(old->name(), DeadReference);
  // As a copy read from the file: the template's values, none of the old life's.
  const Lifer& again = *second.getComponent<Lifer>();
  EXPECT_EQ(again.speed, 7.f);
  EXPECT_EQ(again.ticks, 0);
  EXPECT_TRUE(again.note.empty());
  EXPECT_FALSE(again.isStarted());
  EXPECT_EQ(second.name(), "Shot");
  EXPECT_EQ(second.tag(), "shot");
  EXPECT_FALSE(second.child(0).activeSelf());
  EXPECT_EQ(second.transform().localScale(), Vec3(0.5f));
  EXPECT_EQ(second.transform().position(), Vec3(0, 2, 0));
  EXPECT_EQ(app.findWithTag("shot"), &second);
  EXPECT_EQ(journal(), (std::vector<std::string>{"Shot.create speed=7", "Shot.enable"}));
  // Its dump is a fresh copy's.
  const Json reused = dumpObject(second, testRegistry());
  Application other;
  other.log().setConsole(false);
  installAssets(other, dataDir(), testRegistry());
  TemplateStore& otherStore = other.get<TemplateStore>();
  SceneObject& fresh = otherStore.instantiate(other, otherStore.get("pooled/shot"), {0, 2, 0}, identityQuat());
  EXPECT_EQ(reused, dumpObject(fresh, testRegistry()));

  // Nothing of the old life fires: not its delayed call, not its delayed destruction.
  journal().clear();
  for (int i = 0; i < 6 * 60; ++i) app.step(kFrame);
  EXPECT_EQ(journal(), (std::vector<std::string>{"Shot.start", "Shot.late"}));
  EXPECT_TRUE(Ref<SceneObject>(&second)) << "the old life's destroy(5) did not reach the new one";
  EXPECT_EQ(second.getComponent<Lifer>()->ticks, 6 * 60);
}

// What a game can do wrong with copies, and what the pool does about it.
TEST_F(Pooled, MisuseLeavesThePoolSound) {
  {  // destroyed twice, and once more later through a stale pointer: kept once
    SceneObject& s = fire();
    s.destroy();
    s.destroy();
    app.step(kFrame);
    s.destroy();  // kept, not live: ignored
    app.step(kFrame);
    EXPECT_EQ(kept(), 1u);
    SceneObject& a = fire();
    SceneObject& b = fire();
    EXPECT_NE(&a, &b) << "one kept copy is handed out once";
    a.destroy();
    b.destroy();
    app.step(kFrame);
    EXPECT_EQ(kept(), 2u);
  }
  struct Case {
    const char* what;
    void (*change)(SceneObject&);
  };
  const Case changed[] = {
      {"a component added by code", [](SceneObject& s) { s.addComponent<Body>(); }},
      {"a component destroyed", [](SceneObject& s) { s.getComponent<Lifer>()->app().destroy(*s.getComponent<Lifer>()); }},
      {"a part destroyed", [](SceneObject& s) { s.child(0).destroy(); }},
      {"a child added", [](SceneObject& s) { s.app().createObject("Extra", &s); }},
      {"its part taken away", [](SceneObject& s) { s.child(0).unparent(); }},
  };
  for (const Case& c : changed) {
    const size_t expected = kept() > 0 ? kept() - 1 : 0;  // the copy fired may be a kept one
    SceneObject& s = fire();
    app.step(kFrame);
    c.change(s);
    app.step(kFrame);
    s.destroy();
    app.step(kFrame);
    EXPECT_EQ(kept(), expected) << c.what << ": a copy that is no longer the template's is freed, not kept";
  }
  EXPECT_EQ(store->get("stones/big").pool(), nullptr) << "copies holding references between their parts are never pooled";
}

TEST_F(Pooled, CopiesOfAnUnloadedSceneComeBackInTheNext) {
  SceneObject& s = fire();
  app.step(kFrame);
  const Ref<SceneObject> old = &s;
  loadSceneFileNow(app, dataDir() + "/scenes/roundtrip.json");
  EXPECT_FALSE(old);
  EXPECT_EQ(kept(), 1u);
  journal().clear();
  SceneObject& again = fire();
  EXPECT_EQ(&again.scene(), &app.activeScene());
  app.step(kFrame);
  EXPECT_EQ(journal(), (std::vector<std::string>{"Shot.create speed=7", "Shot.enable", "Shot.start"}));
}

}  // namespace
