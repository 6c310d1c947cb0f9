/*
 * Exercises the element pools through the static PoolsManager, from the first clone to the end of
 * the application. Templates on disk name component types, loading turns the poolable ones into
 * pools, and retrieving hands out a waiting element or clones a template under the pool's holder.
 * Elements write each hook to a shared journal, so a test can check both which hooks ran and
 * whether the object was active at that moment. Assets must be installed before the pools are
 * loaded, and tests clear the journal before the step they measure.
 */
#include "framework/pool/pools_manager.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/scene_object.h"
#include "framework/core/auto_loader.h"
#include "tests/framework/core/framework_app.h"

using namespace Orlix;
using Orlix::Pool::PoolsManager;
using framework_test::FrameworkApp;

namespace {

// Global because the pool creates the elements itself, leaving no constructor through which a test
// could pass its journal. Null means hooks are not recorded.
std::vector<std::string>* g_journal = nullptr;

// Records its hooks with the state it sees ("Subscribe:active").
struct Bullet : Pool::PoolableElement {
  // Runs at the end of OnReturned, while the return is still in progress, which lets a test call
  // back into the pool from inside a hook.
  std::function<void()> onReturnedDo;
  void rec(const char* hook) {
    if (g_journal) g_journal->push_back(std::string(hook) + (object().activeSelf() ? ":active" : ":inactive"));
  }
  void Subscribe() override { rec("Subscribe"); }
  void Unsubscribe() override { rec("Unsubscribe"); }
  void OnRetrieved() override { rec("OnRetrieved"); }
  void OnReturned() override {
    rec("OnReturned");
    if (onReturnedDo) onReturnedDo();
  }
};
struct Wall : Pool::PoolableElement {};
// Registered and used by a template like the others, but not poolable, so it must not add to the
// pool count.
struct NotPooled : engine::Component {};

struct Pools : FrameworkApp {
  std::vector<std::string> journal;
  Pools() { g_journal = &journal; }
  // Runs before the journal and the base fixture's application are destroyed, so a hook fired
  // during teardown finds null instead of a dead vector.
  ~Pools() override { g_journal = nullptr; }

  // Templates are written first, then the types registered, then the pools loaded, since loading
  // needs both. The scene opens last, so the pools already exist when it loads.
  void start(bool twoBulletTemplates = false) {
    writeTemplate("bullets/bullet_a", R"({"root": {"name": "BulletA", "position": [1, 2, 3], "scale": [2, 2, 2],
        "components": [{"type": "Test::Bullet"}]}})");
    if (twoBulletTemplates)
      writeTemplate("bullets/bullet_b", R"({"root": {"name": "BulletB", "components": [{"type": "Test::Bullet"}]}})");
    writeTemplate("walls/wall", R"({"root": {"name": "Wall", "components": [{"type": "Test::Wall"}]}})");
    writeTemplate("other/plain", R"({"root": {"name": "Plain", "components": [{"type": "Test::NotPooled"}]}})");
    installAssets([](engine::Registry& r) {
      r.add<Bullet>("Test::Bullet");
      r.add<Wall>("Test::Wall");
      r.add<NotPooled>("Test::NotPooled");
    });
    Core::AutoLoader::LoadAutoLoadableObjects(app);
    loadScene();
  }
};

TEST_F(Pools, FirstRetrievalClonesTheTemplateUnderItsHolderAndRunsTheHooksInOrder) {
  start();
  // Bullet and Wall each get a pool; the plain template gets none.
  EXPECT_EQ(PoolsManager::PoolCount(), 2u);
  bool sawInactive = false;
  // The callback receives the element before it is activated and before Subscribe, so a caller can
  // set it up unseen.
  Bullet& b = PoolsManager::RetrieveElement<Bullet>([&](Bullet& e) {
    sawInactive = !e.object().activeSelf();
    journal.push_back("preCreate");
  });
  EXPECT_TRUE(sawInactive);
  EXPECT_EQ(journal, (std::vector<std::string>{"preCreate", "Subscribe:active", "OnRetrieved:active"}));
  EXPECT_EQ(b.object().name(), "BulletA");
  ASSERT_NE(b.object().parent(), nullptr);
  EXPECT_EQ(b.object().parent()->name(), "pool.Bullet");
  EXPECT_TRUE(b.object().keptAcrossLoads());
  EXPECT_TRUE(b.object().activeInHierarchy());
  EXPECT_EQ(b.object().transform().localPosition(), engine::Vec3(1, 2, 3));
  EXPECT_EQ(b.object().transform().localScale(), engine::Vec3(2, 2, 2));

  journal.clear();
  b.object().transform().setLocalPosition({9, 9, 9});
  PoolsManager::ReturnElement(b);
  // Both hooks run while the object is still active; it is switched off only afterwards.
  EXPECT_EQ(journal, (std::vector<std::string>{"Unsubscribe:active", "OnReturned:active"}));
  EXPECT_FALSE(b.object().activeSelf());
  EXPECT_EQ(b.object().parent()->name(), "pool.Bullet");
  EXPECT_EQ(b.object().transform().localPosition(), engine::Vec3(9, 9, 9)) << "placement is the caller's";
}

TEST_F(Pools, TwoTemplatesOfOneTypeMakeOnePoolThatClonesEither) {
  start(true);
  auto* pool = PoolsManager::Find(typeid(Bullet));
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->elementTemplates(),
            (std::vector<std::string>{"bullets/bullet_a", "bullets/bullet_b"}));
  std::set<std::string> names;
  // Nothing is returned, so each of the 24 retrievals makes a new clone. Were the two templates
  // equally likely, one would be missing about once in 8 million runs.
  for (int i = 0; i < 24; ++i) names.insert(PoolsManager::RetrieveElement<Bullet>().object().name());
  EXPECT_EQ(names, (std::set<std::string>{"BulletA", "BulletB"}));
}

TEST_F(Pools, ReturnedElementsAreReusedAfterASceneReload) {
  start();
  std::vector<Bullet*> first;
  for (int i = 0; i < 3; ++i) first.push_back(&PoolsManager::RetrieveElement<Bullet>());
  PoolsManager::ReturnElements<Bullet>();
  loadScene();
  auto* pool = PoolsManager::Find(typeid(Bullet));
  ASSERT_NE(pool, nullptr);
  engine::SceneObject* holder = pool->holder();
  ASSERT_NE(holder, nullptr);
  std::set<Bullet*> again;
  for (int i = 0; i < 3; ++i) again.insert(&PoolsManager::RetrieveElement<Bullet>());
  // Compared as sets, because the order in which waiting elements come back is not part of the
  // rule.
  EXPECT_EQ(again, std::set<Bullet*>(first.begin(), first.end()));
  EXPECT_EQ(holder->childCount(), 3u) << "no clone while elements wait";
  // All three are out again, so this fourth retrieval has to clone.
  PoolsManager::RetrieveElement<Bullet>();
  EXPECT_EQ(holder->childCount(), 4u);
}

TEST_F(Pools, ActiveListIsACopyAndDestroyingCallsNoHooks) {
  start();
  Bullet& a = PoolsManager::RetrieveElement<Bullet>();
  Bullet& b = PoolsManager::RetrieveElement<Bullet>();
  const std::vector<Bullet*> out = PoolsManager::GetActiveElements<Bullet>();
  PoolsManager::ReturnElement(a);
  EXPECT_EQ(out, (std::vector<Bullet*>{&a, &b}));
  EXPECT_EQ(PoolsManager::GetActiveElements<Bullet>(), (std::vector<Bullet*>{&b}));

  journal.clear();
  PoolsManager::DestroyElements<Bullet>();
  EXPECT_TRUE(journal.empty());
  auto* pool = PoolsManager::Find(typeid(Bullet));
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->activeCount() + pool->inactiveCount(), 0u);
  // The pool's counts drop at once, but the holder's children are counted only after a frame has
  // let the destruction finish.
  frames(1);
  engine::SceneObject* holder = pool->holder();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->childCount(), 0u);
  Bullet& fresh = PoolsManager::RetrieveElement<Bullet>();  // the templates stay
  EXPECT_EQ(fresh.object().name(), "BulletA");
}

TEST_F(Pools, MisuseIsAnErrorThatChangesNothing) {
  start();
  // Pools are looked up by exact type: the base class has none, even though pools of its
  // subclasses exist.
  EXPECT_THROW(PoolsManager::RetrieveElement<Pool::PoolableElement>(), std::out_of_range);
  EXPECT_THROW(PoolsManager::GetActiveElements<Pool::PoolableElement>(), std::out_of_range);

  Bullet& b = PoolsManager::RetrieveElement<Bullet>();
  PoolsManager::ReturnElement(b);
  journal.clear();
  PoolsManager::ReturnElement(b);  // a second return
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(capture.containsError("is not out of its pool"));
  auto* pool = PoolsManager::Find(typeid(Bullet));
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->inactiveCount(), 1u);
  EXPECT_EQ(pool->activeCount(), 0u);

  // An element destroyed behind the pool's back is dropped, not handed out.
  Bullet& c = PoolsManager::RetrieveElement<Bullet>();
  EXPECT_EQ(&c, &b);
  PoolsManager::ReturnElement(c);
  c.object().destroy();
  frames(1);
  Bullet& d = PoolsManager::RetrieveElement<Bullet>();
  // Checks life rather than address, since a new clone could land in the memory the destroyed one
  // used.
  EXPECT_TRUE(d.isAlive());
  EXPECT_EQ(pool->activeCount(), 1u);
  EXPECT_EQ(pool->inactiveCount(), 0u);
}

// With waiting elements destroyed behind its back, the pool still hands out the one that lives
// instead of cloning a new one.
TEST_F(Pools, ASurvivorIsReusedWhenOthersWaitingWereDestroyed) {
  start();
  std::vector<Bullet*> out;
  for (int i = 0; i < 8; ++i) out.push_back(&PoolsManager::RetrieveElement<Bullet>());
  for (Bullet* b : out) PoolsManager::ReturnElement(*b);
  auto* pool = PoolsManager::Find(typeid(Bullet));
  ASSERT_NE(pool, nullptr);
  ASSERT_EQ(pool->inactiveCount(), 8u);
  // Destroys the first seven of eight and leaves the last, so the pool has to get past dead
  // entries to reach the living one.
  for (size_t i = 0; i + 1 < out.size(); ++i) out[i]->object().destroy();
  frames(1);
  const engine::Ref<Bullet> survivor(out.back());
  ASSERT_TRUE(survivor);
  Bullet& again = PoolsManager::RetrieveElement<Bullet>();
  EXPECT_EQ(&again, survivor.get()) << "a new clone was made while a returned element waited";
  EXPECT_EQ(pool->inactiveCount(), 0u);
  engine::SceneObject* holder = pool->holder();
  ASSERT_NE(holder, nullptr);
  // One child means seven are gone and no clone was added.
  EXPECT_EQ(holder->childCount(), 1u);
}

TEST_F(Pools, ReturningAllLeavesElementsRetrievedByTheHooksOut) {
  start();
  Bullet& a = PoolsManager::RetrieveElement<Bullet>();
  PoolsManager::RetrieveElement<Bullet>();
  Bullet* late = nullptr;
  a.onReturnedDo = [&] { late = &PoolsManager::RetrieveElement<Bullet>(); };
  PoolsManager::ReturnElements<Bullet>();
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(PoolsManager::GetActiveElements<Bullet>(), (std::vector<Bullet*>{late}));
  EXPECT_TRUE(late->object().activeSelf());
  auto* pool = PoolsManager::Find(typeid(Bullet));
  ASSERT_NE(pool, nullptr);
  // Two returned plus the late one make three elements, so the retrieval inside the hook cloned a
  // new one instead of handing back an element still being returned.
  EXPECT_EQ(pool->inactiveCount(), 2u);
}

// Uses no fixture, whose own application would still be alive during the checks. The inner block
// ends this one first, and the static calls must then behave as if no pool existed.
TEST(PoolsAcrossApplications, APoolOfAnEndedApplicationIsNeverReached) {
  {
    engine::Application app;
    app.log().setConsole(false);
    engine::tween::installTweens(app);
    Core::AutoLoader::LoadAutoLoadableObjects(app);
  }
  EXPECT_EQ(PoolsManager::PoolCount(), 0u);
  EXPECT_THROW(PoolsManager::RetrieveElement<Bullet>(), std::out_of_range);
}

}  // namespace
