// Lookups by tag keep their results between changes; every change to the hierarchy that can
// alter a result must show in the next lookup, which must equal a full walk of the scenes.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/application.h"

using namespace engine;

namespace {

// What a lookup by tag must return: active objects of the active scene, then the persistent
// one, parents before children in sibling order.
std::vector<SceneObject*> walkFor(const Application& app, const std::string& tag) {
  std::vector<SceneObject*> out;
  app.forEachObject([&](SceneObject& o) {
    if (o.tag() == tag && o.activeInHierarchy()) out.push_back(&o);
  });
  return out;
}

struct TagLookup : ::testing::Test {
  Application app;
  SceneObject* a = nullptr;   // root, tagged "t"
  SceneObject* a1 = nullptr;  // child of a, tagged "t"
  SceneObject* b = nullptr;   // root, tagged "u"
  SceneObject* b1 = nullptr;  // child of b, tagged "t"
  SceneObject* c = nullptr;   // root, tagged "t"

  TagLookup() {
    app.log().setConsole(false);
    a = &app.createObject("A");
    a1 = &app.createObject("A1", a);
    b = &app.createObject("B");
    b1 = &app.createObject("B1", b);
    c = &app.createObject("C");
    for (SceneObject* o : {a, a1, b1, c}) o->setTag("t");
    b->setTag("u");
  }

  void expectLookupsMatch(const std::string& step) {
    for (const char* tag : {"t", "u", "Untagged", "v", "w"}) {
      const std::vector<SceneObject*> expected = walkFor(app, tag);
      EXPECT_EQ(app.findAllWithTag(tag), expected) << step << ", tag " << tag;
      EXPECT_EQ(app.findWithTag(tag), expected.empty() ? nullptr : expected.front()) << step << ", tag " << tag;
    }
  }
};

TEST_F(TagLookup, EveryChangeShowsInTheNextLookup) {
  struct Change {
    const char* what;
    std::function<void(TagLookup&)> apply;
  };
  const std::vector<Change> changes = {
      {"retag a child", [](TagLookup& f) { f.a1->setTag("u"); }},
      {"retag it back", [](TagLookup& f) { f.a1->setTag("t"); }},
      {"deactivate a parent", [](TagLookup& f) { f.b->setActive(false); }},
      {"reactivate it", [](TagLookup& f) { f.b->setActive(true); }},
      {"deactivate a leaf", [](TagLookup& f) { f.c->setActive(false); }},
      {"create a tagged object", [](TagLookup& f) { f.app.createObject("D", f.a).setTag("t"); }},
      {"create an untagged one", [](TagLookup& f) { f.app.createObject("E"); }},
      {"move a root first", [](TagLookup& f) { f.b->setSiblingIndex(0); }},
      {"reparent a subtree", [](TagLookup& f) { f.b->setParent(f.a); }},
      {"back to the roots", [](TagLookup& f) { f.b->setParent(nullptr); }},
      {"keep across loads", [](TagLookup& f) { f.a->keepAcrossLoads(); }},
      {"destroy a subtree", [](TagLookup& f) {
         f.b->destroy();
         f.app.step(1.0 / 60.0);
       }},
      {"activate the leaf again", [](TagLookup& f) { f.c->setActive(true); }},
      {"a tag no object had", [](TagLookup& f) { f.a1->setTag("v"); }},
      {"another, on an inactive object", [](TagLookup& f) {
         f.c->setActive(false);
         f.c->setTag("w");
       }},
      {"which is activated", [](TagLookup& f) { f.c->setActive(true); }},
      {"a level load", [](TagLookup& f) {
         f.app.scenes().registerScene("Level", [](Scene& s) { s.createObject("L").setTag("w"); });
         f.app.scenes().loadNow("Level");
       }},
  };
  expectLookupsMatch("at the start");
  for (const Change& change : changes) {
    change.apply(*this);
    expectLookupsMatch(change.what);
  }
}

TEST_F(TagLookup, ResultsInPreOrderAcrossScenesAndAfterALoad) {
  c->keepAcrossLoads();
  app.createObject("A2", a).setTag("t");
  // Active scene first, parents before children, then the persistent scene.
  EXPECT_EQ(app.findAllWithTag("t"), (std::vector<SceneObject*>{a, a1, &a->child(1), b1, c}));

  app.scenes().registerScene("Next", [](Scene& s) { s.createObject("N").setTag("t"); });
  app.scenes().loadNow("Next");
  const std::vector<SceneObject*> found = app.findAllWithTag("t");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]->name(), "N");
  EXPECT_EQ(found[1], c);
}

}  // namespace
