/*
 * Drives a real Application frame by frame and checks when and in which order components and
 * objects get their lifecycle calls. Recorder components append each call to a journal in the
 * fixture, and the tests compare that journal, or counts and positions in it, after stepping a
 * known number of frames. Hooks on a Recorder let a test act from inside an update or a
 * destruction, where the timing of destroy and scene load requests matters. Further tests cover
 * delayed destruction, background loading, exceptions thrown by callbacks, and lookups.
 */
#include <gtest/gtest.h>

#include "engine/core/application.h"

using namespace engine;

namespace {

// Records every lifecycle call as "<object>.<call>" into a shared journal.
struct Recorder : Component {
  std::vector<std::string>* journal = nullptr;
  // Optional hook, run after "update" has been recorded, so the entry is there even when the hook
  // throws.
  std::function<void(Recorder&)> onUpdateDo;
  explicit Recorder(std::vector<std::string>* j) : journal(j) {}
  // The name is read at the moment of the call, and two Recorders on one object write identical
  // entries, so tests can tell them apart only by count.
  void rec(const char* what) { journal->push_back(object().name() + "." + what); }
  void onCreate() override { rec("create"); }
  void onEnable() override { rec("enable"); }
  void onStart() override { rec("start"); }
  void onUpdate() override {
    rec("update");
    if (onUpdateDo) onUpdateDo(*this);
  }
  void onDisable() override { rec("disable"); }
  void onDestroy() override {
    rec("destroy");
    if (onDestroyDo) onDestroyDo(*this);
  }
  std::function<void(Recorder&)> onDestroyDo;
};

struct Fixture : ::testing::Test {
  std::vector<std::string> journal;  // outlives the application, whose teardown still records
  Application app;
  static constexpr double dt = 1.0 / 60.0;
  Fixture() { app.log().setConsole(false); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) app.step(dt);
  }
  size_t count(const std::string& entry) const { return static_cast<size_t>(std::count(journal.begin(), journal.end(), entry)); }
  // Position of the first matching entry. An entry that was never recorded gives -1, which
  // compares as earlier than any real position.
  ptrdiff_t indexOf(const std::string& entry) const {
    auto it = std::find(journal.begin(), journal.end(), entry);
    return it == journal.end() ? -1 : it - journal.begin();
  }
};

using Lifecycle = Fixture;

TEST_F(Lifecycle, LoadedSceneCreatesEverythingBeforeAnythingStarts) {
  std::vector<std::string> loadedAt;
  app.scenes().registerScene("S", [&](Scene& s) {
    auto& a = s.createObject("A");
    a.addComponent<Recorder>(&journal);
    auto& b = s.createObject("B", &a);
    b.addComponent<Recorder>(&journal);
    // This runs inside loadNow, after A's Recorder was added, so it proves that adding a component
    // to a scene under construction does not call it yet.
    EXPECT_TRUE(journal.empty()) << "nothing is created while a scene is being built";
  });
  app.onSceneLoaded([&](Scene& s) { journal.push_back("loaded:" + s.name()); });
  app.scenes().loadNow("S");
  EXPECT_EQ(journal, (std::vector<std::string>{"A.create", "A.enable", "B.create", "B.enable", "loaded:S"}));
  journal.clear();
  frames(2);
  // The first frame starts both components before it updates either; the second frame holds
  // updates only.
  EXPECT_EQ(journal, (std::vector<std::string>{"A.start", "B.start", "A.update", "B.update", "A.update", "B.update"}));
}

TEST_F(Lifecycle, InactiveObjectIsCreatedOnlyWhenFirstActivated) {
  auto& o = app.createObject("O");
  o.setActive(false);
  auto& r = o.addComponent<Recorder>(&journal);
  frames(2);
  EXPECT_TRUE(journal.empty());
  o.setActive(true);
  // Both calls arrive inside setActive(true), before any frame is stepped.
  EXPECT_EQ(journal, (std::vector<std::string>{"O.create", "O.enable"}));
  frames(1);
  // Switching off and on between two frames delivers disable and enable again, but neither create
  // nor start. That makes two enables in all, one from the first activation and one from here.
  o.setActive(false);
  o.setActive(true);
  frames(1);
  EXPECT_EQ(count("O.create"), 1u);
  EXPECT_EQ(count("O.start"), 1u);
  EXPECT_EQ(count("O.disable"), 1u);
  EXPECT_EQ(count("O.enable"), 2u);
  // A disabled component is created but not started until enabled.
  journal.clear();
  auto& p = app.createObject("P");
  auto& q = p.addComponent<Recorder>(&journal);
  q.setEnabled(false);
  frames(1);
  EXPECT_EQ(count("P.start"), 0u);
  q.setEnabled(true);
  frames(1);
  EXPECT_EQ(count("P.start"), 1u);
  EXPECT_TRUE(r.isStarted());
}

TEST_F(Lifecycle, DeactivatingAParentDisablesActiveDescendantsOnly) {
  auto& root = app.createObject("Root");
  root.addComponent<Recorder>(&journal);
  auto& kid = app.createObject("Kid", &root);
  kid.addComponent<Recorder>(&journal);
  auto& off = app.createObject("Off", &root);
  off.setActive(false);
  off.addComponent<Recorder>(&journal);
  frames(1);
  journal.clear();
  root.setActive(false);
  // The parent comes before its child. Off was inactive already and never enabled, so it has
  // nothing to disable.
  EXPECT_EQ(journal, (std::vector<std::string>{"Root.disable", "Kid.disable"}));
  EXPECT_FALSE(kid.activeInHierarchy());
  // Deactivating the parent leaves the child's own flag alone; only its state within the hierarchy
  // changes.
  EXPECT_TRUE(kid.activeSelf());
  journal.clear();
  frames(1);
  EXPECT_TRUE(journal.empty()) << "inactive objects are not updated";
}

TEST_F(Lifecycle, DestructionHappensAtTheEndOfTheFrame) {
  auto& a = app.createObject("A");
  auto& ra = a.addComponent<Recorder>(&journal);
  auto& b = app.createObject("B");
  b.addComponent<Recorder>(&journal);
  auto& child = app.createObject("Child", &b);
  child.addComponent<Recorder>(&journal);
  Ref<SceneObject> refB(&b), refChild(&child);
  frames(1);
  bool seenAfterDestroy = false;
  ra.onUpdateDo = [&](Recorder&) {
    // A is updated before B, so the request is made while B still has its own update to come in
    // this frame. The Ref stays valid until the frame ends, and the test for it keeps the hook
    // harmless in any later frame.
    if (refB) {
      refB->destroy();
      seenAfterDestroy = app.find("B") != nullptr;
    }
  };
  journal.clear();
  frames(1);
  EXPECT_TRUE(seenAfterDestroy) << "a destroyed object lives until the end of the frame";
  EXPECT_FALSE(refB);
  EXPECT_FALSE(refChild);
  EXPECT_EQ(app.find("B"), nullptr);
  // B is still updated in the frame that destroys it, and its disable follows only afterwards.
  EXPECT_LT(indexOf("B.update"), indexOf("B.disable"));
  // The whole subtree is affected: the child has been disabled before the parent hears onDestroy.
  EXPECT_LT(indexOf("Child.disable"), indexOf("B.destroy"));
  EXPECT_EQ(count("Child.destroy"), 1u);
}

TEST_F(Lifecycle, AComponentDestroyedAloneIsDisabledThenDestroyedAndItsObjectStays) {
  auto& o = app.createObject("O");
  auto& gone = o.addComponent<Recorder>(&journal);
  auto& stays = o.addComponent<Recorder>(&journal);
  Ref<Component> goneRef(&gone);
  frames(1);
  journal.clear();
  app.destroy(gone);
  frames(1);
  EXPECT_FALSE(goneRef);
  ASSERT_NE(app.find("O"), nullptr);
  EXPECT_TRUE(stays.isAlive());
  // Both components update in the frame (the destruction waits for its end); then only the
  // destroyed one hears onDisable and onDestroy, in that order.
  EXPECT_EQ(journal, (std::vector<std::string>{"O.update", "O.update", "O.disable", "O.destroy"}));
  journal.clear();
  frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"O.update"}));
}

TEST_F(Lifecycle, DelayedDestructionWaitsForItsTime) {
  auto& a = app.createObject("A");
  Ref<SceneObject> ref(&a);
  a.destroy(0.5f);
  // Half a second is 30 frames of 1/60 s. The test looks after 29 frames (about 0.483 s) and after
  // 31 (about 0.517 s), so rounding in the summed time that moves the end by one frame past the
  // thirtieth cannot upset it.
  frames(29);
  EXPECT_TRUE(ref);
  frames(2);
  EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, KeptObjectsSurviveReloadsAndLoadedNoticeComesBeforeStart) {
  int builds = 0;
  app.scenes().setBuildList({"Game"});
  app.scenes().registerScene("Game", [&](Scene& s) {
    ++builds;
    s.createObject("Plain").addComponent<Recorder>(&journal);
  });
  app.scenes().loadNow("Game");
  auto& kept = app.createObject("Kept");
  kept.addComponent<Recorder>(&journal);
  kept.keepAcrossLoads();
  Ref<SceneObject> keptRef(&kept);
  Ref<SceneObject> plain(app.find("Plain"));
  frames(1);
  journal.clear();
  // Registered after the first load, so the journal hears only of the reload.
  app.onSceneLoaded([&](Scene&) { journal.push_back("loaded"); });
  app.scenes().loadScene(0);  // between frames: at the end of the next one
  EXPECT_EQ(builds, 1);
  frames(1);
  EXPECT_EQ(builds, 2);
  EXPECT_TRUE(keptRef);
  EXPECT_TRUE(keptRef->keptAcrossLoads());
  EXPECT_FALSE(plain);
  EXPECT_NE(app.find("Plain"), nullptr);
  // Both objects finish the frame's updates before the old scene is torn down and the new one
  // built. Kept gets no disable or destroy, and the new Plain has no start here because the load
  // comes after the frame's start phase.
  EXPECT_EQ(journal, (std::vector<std::string>{"Plain.update", "Kept.update", "Plain.disable", "Plain.destroy", "Plain.create",
                                                "Plain.enable", "loaded"}));
  EXPECT_EQ(app.scenes().activeBuildIndex(), 0);
}

TEST_F(Lifecycle, SceneChangeRequestedInAFrameHappensAfterIt) {
  app.scenes().setBuildList({"One", "Two"});
  app.scenes().registerScene("One", [&](Scene& s) { s.createObject("InOne"); });
  app.scenes().registerScene("Two", [&](Scene& s) { s.createObject("InTwo"); });
  app.scenes().loadNow("One");
  auto& o = app.createObject("Switcher");
  bool stillOne = false;
  auto& r = o.addComponent<Recorder>(&journal);
  r.onUpdateDo = [&](Recorder& self) {
    // The request only takes effect once the frame is over, so the lookup on the next line must
    // still find the old scene's object.
    self.app().scenes().loadScene("Two");
    stillOne = self.app().find("InOne") != nullptr;
    // This has to stay the last statement: clearing the hook destroys the closure that is running,
    // along with its captures.
    self.onUpdateDo = nullptr;
  };
  frames(1);
  EXPECT_TRUE(stillOne);
  EXPECT_NE(app.find("InTwo"), nullptr);
  EXPECT_EQ(app.find("InOne"), nullptr);
  // Unknown names are refused with a logged error.
  LogCapture logs(app.log());
  app.scenes().loadScene("");
  // The build list has two entries, so index 7 names no scene. Each refused request logs one error
  // and leaves the current scene in place.
  app.scenes().loadScene(7);
  EXPECT_EQ(logs.errors().size(), 2u);
  EXPECT_NE(app.find("InTwo"), nullptr);
}

TEST_F(Lifecycle, BackgroundLoadRisesOverSeveralFramesThenReplacesTheScene) {
  app.scenes().setBuildList({"Menu", "Battle"});
  app.scenes().registerScene("Menu", [&](Scene& s) { s.createObject("MenuThing"); });
  app.scenes().registerScene("Battle", [&](Scene& s) { s.createObject("BattleThing"); });
  app.scenes().loadNow("Menu");
  auto op = app.scenes().loadSceneAsync(1);
  std::vector<float> progress;
  // The limit of 20 samples ends the loop if the load never finishes, so that the test fails
  // instead of hanging.
  while (!op->isDone() && progress.size() < 20) {
    // Sampled before each frame, so the last value is the progress just before the frame that
    // completes the load.
    progress.push_back(op->progress());
    EXPECT_NE(app.find("MenuThing"), nullptr);
    frames(1);
  }
  EXPECT_TRUE(op->isDone());
  EXPECT_GE(progress.size(), 3u);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  // Progress waits at 0.9 until the new scene replaces the old one; the old scene's object was
  // still found at every sample.
  EXPECT_FLOAT_EQ(progress.back(), 0.9f);
  EXPECT_NE(app.find("BattleThing"), nullptr);
  EXPECT_EQ(app.scenes().activeBuildIndex(), 1);
}

TEST_F(Lifecycle, ExceptionInAComponentIsLoggedAndTheFrameGoesOn) {
  LogCapture logs(app.log());
  // Bad is created first and so updates ahead of Good, which makes Good's updates proof that the
  // exception did not cut the frame short.
  auto& a = app.createObject("Bad");
  auto& r = a.addComponent<Recorder>(&journal);
  r.onUpdateDo = [](Recorder&) { throw std::runtime_error("boom"); };
  auto& b = app.createObject("Good");
  b.addComponent<Recorder>(&journal);
  frames(2);
  EXPECT_EQ(count("Good.update"), 2u);
  // The hook throws in both frames and each throw is logged once. The check is an ASSERT because
  // the next lines index into the list.
  ASSERT_EQ(logs.errors().size(), 2u);
  EXPECT_NE(logs.errors()[0].find("boom"), std::string::npos);
  EXPECT_NE(logs.errors()[0].find("Bad"), std::string::npos);
}

// Whatever a callback throws, std::exception or not, is caught where it is called and logged
// once, and the frame goes on.
TEST_F(Lifecycle, ThrowsOfAnyTypeAreCaughtWhereTheyAreCalled) {
  struct Thrower : Component {
    std::function<void()> onUpdateDo;
    void onUpdate() override {
      if (onUpdateDo) onUpdateDo();
    }
  };
  // Each entry pairs a name, also used for the object and the trace, with a function that arms a
  // Thrower to throw from one kind of callback.
  const std::vector<std::pair<const char*, std::function<void(Thrower&)>>> cases = {
      {"update throws an int", [](Thrower& t) { t.onUpdateDo = [] { throw 42; }; }},
      {"update throws a string", [](Thrower& t) { t.onUpdateDo = [] { throw std::string("text"); }; }},
      {"a delayed call throws an int", [](Thrower& t) { t.invoke("Bad", 0.f, [] { throw 7; }); }},
      {"a repeating call throws a pointer", [](Thrower& t) { t.invokeRepeating("Bad", 0.f, 0.5f, [] { throw "bad"; }); }},
      {"a routine throws an int", [](Thrower& t) {
         // The co_await moves the throw to a later frame, when the routine is resumed, instead of
         // the call that starts it. The lambda must not capture anything: its closure is a
         // temporary that is gone by then, while the coroutine lives on.
         t.startRoutine([]() -> Routine {
           co_await nextFrame();
           throw 3;
         }());
       }},
  };
  for (const auto& [name, arm] : cases) {
    SCOPED_TRACE(name);
    // A new capture for each case, so the first error looked at below belongs to this case.
    LogCapture logs(app.log());
    auto& bad = app.createObject(name).addComponent<Thrower>();
    auto& good = app.createObject("Good").addComponent<Recorder>(&journal);
    arm(bad);
    journal.clear();
    EXPECT_NO_THROW(frames(3));
    EXPECT_EQ(count("Good.update"), 3u);
    ASSERT_FALSE(logs.errors().empty());
    EXPECT_NE(logs.errors()[0].find("unknown type"), std::string::npos) << logs.errors()[0];
    bad.object().destroy();
    good.object().destroy();
    // Destruction waits for the end of a frame, so one more is stepped to clear both objects away.
    // Otherwise the next case would count the updates of two objects named Good.
    frames(1);
  }
}

// Objects made by onDestroy while their scene goes are destroyed in turn, with their calls, until
// nothing is left.
TEST_F(Lifecycle, ObjectsMadeWhileASceneUnloadsGetTheirCallsToo) {
  app.scenes().setBuildList({"One", "Two"});
  app.scenes().registerScene("One", [&](Scene& s) {
    auto& r = s.createObject("Maker").addComponent<Recorder>(&journal);
    // Builds a chain during the unload: Maker's destruction creates Made, and Made's creates
    // MadeByMade. Clearing the scene in a single pass over the objects it held at first would miss
    // the later two.
    r.onDestroyDo = [&](Recorder& self) {
      auto& made = self.app().createObject("Made").addComponent<Recorder>(&journal);
      made.onDestroyDo = [&](Recorder& m) { m.app().createObject("MadeByMade").addComponent<Recorder>(&journal); };
    };
  });
  app.scenes().registerScene("Two", [](Scene& s) { s.createObject("InTwo"); });
  app.scenes().loadNow("One");
  frames(1);
  journal.clear();
  app.scenes().loadScene("Two");
  frames(1);
  EXPECT_NE(app.find("InTwo"), nullptr);
  for (const char* name : {"Maker", "Made", "MadeByMade"}) {
    SCOPED_TRACE(name);
    // Exactly one of each call, so an object made during the unload is neither skipped nor
    // destroyed twice.
    EXPECT_EQ(count(std::string(name) + ".disable"), 1u);
    EXPECT_EQ(count(std::string(name) + ".destroy"), 1u);
    EXPECT_EQ(app.find(name), nullptr);
  }
}

TEST_F(Lifecycle, LookupsByNamePathAndTag) {
  auto& sb = app.createObject("SoundButton");
  auto& btn = app.createObject("Button", &sb);
  auto& e1 = app.createObject("E1");
  e1.setTag("Enemy");
  auto& e2 = app.createObject("E2");
  e2.setTag("Enemy");
  auto& e3 = app.createObject("E3", &e1);
  e3.setTag("Enemy");
  auto& hidden = app.createObject("Hidden");
  hidden.setTag("Enemy");
  hidden.setActive(false);
  EXPECT_EQ(app.find("SoundButton/Button"), &btn);
  EXPECT_EQ(app.find("Button"), &btn);
  // Lookups pass over inactive objects, by name here and by tag below.
  EXPECT_EQ(app.find("Hidden"), nullptr);
  EXPECT_EQ(app.findWithTag("Enemy"), &e1);
  // The order follows the hierarchy and not creation: E1, then its child E3, then E2, although E2
  // was made before E3.
  EXPECT_EQ(app.findAllWithTag("Enemy"), (std::vector<SceneObject*>{&e1, &e3, &e2}));
  EXPECT_EQ(sb.findChild("Button"), &btn);
  EXPECT_EQ(btn.path(), "SoundButton/Button");
  EXPECT_THROW(sb.child(3), std::out_of_range);
}

}  // namespace

namespace {

// The frame loops leave out the calls a type keeps from Component; an override reached
// through a base, or on a component whose type was not known when it was added, still runs,
// in start order, and a destroyed one stops.
struct Ticks : Component {
  // Has to be set before the first frame that calls the component, since the overrides write
  // through it unchecked.
  std::vector<std::string>* journal = nullptr;
  void onUpdate() override { journal->push_back(object().name() + ".update"); }
  void onFixedUpdate() override { journal->push_back(object().name() + ".fixed"); }
};
// Declares no override of its own, so its calls are found only if the one inherited from Ticks
// counts as well.
struct ThroughABase : Ticks {};
struct Quiet : Component {};

TEST_F(Lifecycle, FrameCallsReachEveryOverrideInStartOrder) {
  auto& a = app.createObject("A").addComponent<ThroughABase>();
  app.createObject("Q").addComponent<Quiet>();
  auto made = std::make_unique<Ticks>();
  // Taken before the move, which leaves made empty while the component itself stays at the same
  // address.
  Ticks& b = *made;
  app.createObject("B").addComponent(std::move(made));
  a.journal = b.journal = &journal;
  const auto frame = [this] { app.step(app.time().fixedDeltaTime()); };  // one fixed step each
  frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"A.update", "B.update"}));  // started in this frame's start phase, after the fixed step
  journal.clear();
  frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"A.fixed", "B.fixed", "A.update", "B.update"}));
  a.object().destroy();
  // A is destroyed at the end of this frame and may still be called during it, so the journal is
  // cleared afterwards and the next frame is the one compared.
  frame();
  journal.clear();
  frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"B.fixed", "B.update"}));
}

}  // namespace
