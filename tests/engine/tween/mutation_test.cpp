// The update walk while callbacks change the set of tweens: one rule, one table.
#include <gtest/gtest.h>

#include <functional>

#include "fixture.h"

using namespace tween_test;

namespace {

struct World {
  Tweens tweens;
  Widget before, trigger, after, created;
  Tween tBefore, tTrigger, tAfter, tCreated;
  int afterKills = 0, triggerKills = 0;

  World() {
    tBefore = valueTween(tweens, before, 1.f, 1.f);
    tTrigger = valueTween(tweens, trigger, 1.f, 0.f);  // ends in the first update
    tAfter = valueTween(tweens, after, 1.f, 1.f).onKill([this] { ++afterKills; });
    tTrigger.onKill([this] { ++triggerKills; });
  }
  void create() { tCreated = valueTween(tweens, created, 1.f, 1.f); }
};

}  // namespace

TEST(UpdateWalk, ChangesFromCallbacksFollowOneRule) {
  // Rule: the walk advances what was alive when it began, in creation order; what is killed is
  // not advanced after the kill; what is created is first advanced by the next update.
  struct Case {
    const char* name;
    std::function<void(World&)> onComplete;
    float before, after;  // values after the first update (dt 0.1)
    bool afterAlive;
    float created;  // after the second update; -1: nothing created
  };
  const Case cases[] = {
      {"creates", [](World& w) { w.create(); }, 0.1f, 0.1f, true, 0.1f},
      {"kills a later one", [](World& w) { w.tAfter.kill(); }, 0.1f, 0.f, false, -1},
      {"completes a later one", [](World& w) { w.tAfter.kill(true); }, 0.1f, 1.f, false, -1},
      {"kills an earlier one", [](World& w) { w.tBefore.kill(); }, 0.1f, 0.1f, true, -1},
      {"pauses a later one", [](World& w) { w.tAfter.pause(); }, 0.1f, 0.f, true, -1},
      {"kills itself", [](World& w) { w.tTrigger.kill(); }, 0.1f, 0.1f, true, -1},
      {"kills all", [](World& w) { w.tweens.killAll(); }, 0.1f, 0.f, false, -1},
      {"kills all, then creates in a freed slot",
       [](World& w) {
         w.tweens.killAll();
         w.create();
       },
       0.1f, 0.f, false, 0.1f},
      {"pauses all", [](World& w) { w.tweens.pauseAll(); }, 0.1f, 0.f, true, -1},
  };
  for (const Case& c : cases) {
    World w;
    const auto& action = c.onComplete;
    w.tTrigger.onComplete([&w, &action] { action(w); });
    step(w.tweens, 0.1f);
    EXPECT_NEAR(w.before.value, c.before, 1e-6f) << c.name;
    EXPECT_NEAR(w.after.value, c.after, 1e-6f) << c.name;
    EXPECT_EQ(w.tAfter.isAlive(), c.afterAlive) << c.name;
    EXPECT_EQ(w.afterKills, c.afterAlive ? 0 : 1) << c.name;
    EXPECT_EQ(w.triggerKills, 1) << c.name;
    if (c.created >= 0) {
      EXPECT_EQ(w.created.value, 0.f) << c.name << ": created during the walk, not advanced in it";
      step(w.tweens, 0.1f);
      EXPECT_NEAR(w.created.value, c.created, 1e-6f) << c.name;
    }
  }
}
