/*
 * Pins down how Event keeps and calls its handlers. Subscribing appends to a list, Call walks it
 * from the newest handler to the oldest, and unsubscribing finds a handler by target and method,
 * or by function. Much of the file covers lists that change while a call is walking them: handlers
 * that remove themselves or others, add new ones, or raise the same event again. The fixture binds
 * an application first, because duplicate and dropped handlers are reported to its log, where the
 * capture reads them.
 */
#include "framework/events/events.h"

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/log.h"

using namespace Orlix;

namespace {

// Appends its tag to a vector shared by the listeners of a test, so the vector's order is the
// order of the calls. A default-made listener has a null out, which must be set before an event
// reaches it.
struct Listener {
  std::vector<std::string>* out;
  std::string tag;
  explicit Listener(std::vector<std::string>* o = nullptr, std::string t = {}) : out(o), tag(std::move(t)) {}
  virtual ~Listener() = default;
  virtual void OnEvent() { out->push_back(tag); }
  void OnOther() { out->push_back(tag + "-other"); }
  void OnDamage(float d) { out->push_back(tag + ":" + std::to_string(static_cast<int>(d))); }
};
struct Derived : Listener {
  void OnEvent() override { out->push_back(tag + "-derived"); }
};

// The capture is built from app.log(), so app has to be declared before it.
struct EventBus : ::testing::Test {
  engine::Application app;
  engine::LogCapture capture{app.log()};
  std::vector<std::string> calls;
  EventBus() {
    app.log().setConsole(false);
    IEvent::Bind(app);
  }
  // The destructor body runs before the members are destroyed, so the events are unbound while the
  // application still exists.
  ~EventBus() override { IEvent::Unbind(); }
};

TEST_F(EventBus, RegistryEntriesAreNamedAfterTheirFieldsInOrder) {
  auto all = Events::All();
  ASSERT_EQ(all.size(), 18u);
  EXPECT_EQ(all[0]->name(), "ApplicationPaused");
  EXPECT_EQ(all[2]->name(), "SceneLoaded");
  EXPECT_EQ(all[13]->name(), "BulletHitStone");
  EXPECT_EQ(all[17]->name(), "UpgradeFailed");
  // Comparing addresses shows that All() hands out the static events themselves, not copies.
  EXPECT_EQ(&Events::SceneLoaded, all[2]);
}

TEST_F(EventBus, NewestSubscriberRunsFirstAndEqualHandlersMatch) {
  Event<> e("GameStarted");
  e.Call();  // nobody: nothing happens
  Listener a{&calls, "A"}, b{&calls, "B"}, c{&calls, "C"};
  e += Event<>::HandlerType(&a, &Listener::OnEvent);
  // The sum is assigned back to e and must still hold A, so B ends up between A and C just as with
  // +=.
  e = e + Event<>::HandlerType(&b, &Listener::OnEvent);
  e += Event<>::HandlerType(&c, &Listener::OnEvent);
  e.Call();
  EXPECT_EQ(calls, (std::vector<std::string>{"C", "B", "A"}));
  // A fresh handler of the same target and method unsubscribes; another method does not.
  e -= Event<>::HandlerType(&b, &Listener::OnOther);
  // The removal above names OnOther and matches nothing; this one matches B's target and method
  // and leaves A and C.
  e -= Event<>::HandlerType(&b, &Listener::OnEvent);
  calls.clear();
  e.Call();
  EXPECT_EQ(calls, (std::vector<std::string>{"C", "A"}));
  EXPECT_TRUE(capture.errors().empty());
}

// A duplicate is reported but still kept, so the handler runs twice per call, and one -= takes
// away one of the two entries.
TEST_F(EventBus, DuplicateSubscriptionIsLoggedAndRunsTwice) {
  Event<> e("GameStarted");
  Listener a{&calls, "A"};
  e += Event<>::HandlerType(&a, &Listener::OnEvent);
  e += Event<>::HandlerType(&a, &Listener::OnEvent);
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0], "Event duplicate subscription detected: GameStarted");
  e.Call();
  EXPECT_EQ(calls.size(), 2u);
  e -= Event<>::HandlerType(&a, &Listener::OnEvent);
  calls.clear();
  e.Call();
  EXPECT_EQ(calls.size(), 1u);
  Listener never{&calls, "N"};
  e -= Event<>::HandlerType(&never, &Listener::OnEvent);  // absent: nothing, no log
  EXPECT_EQ(capture.errors().size(), 1u);
}

TEST_F(EventBus, HandlerBoundThroughTheBaseReachesTheOverride) {
  Event<> e("X");
  Derived d;
  d.out = &calls;
  d.tag = "D";
  // The handler stores a Listener pointer and a pointer to Listener::OnEvent. Calling a virtual
  // method through a member pointer still dispatches on the object's real type, so "D-derived" is
  // recorded.
  e += Event<>::HandlerType(static_cast<Listener*>(&d), &Listener::OnEvent);
  e.Call();
  EXPECT_EQ(calls, (std::vector<std::string>{"D-derived"}));
}

// Its handlers change the subscriber list of the event that is calling them.
struct Mutator {
  Event<>* e;
  std::vector<std::string>* out;
  std::string tag;
  Mutator* extra = nullptr;
  void SelfRemove() {
    out->push_back(tag);
    *e -= Event<>::HandlerType(this, &Mutator::SelfRemove);
  }
  void AddLate() {
    out->push_back(tag);
    // The pointer is cleared below, so a later call does not subscribe the same handler again.
    if (extra) *e += Event<>::HandlerType(extra, &Mutator::Plain);
    extra = nullptr;
  }
  void RemoveTwoBelow() {
    out->push_back(tag);
    // Removes the two oldest handlers: the index of the walk is now past the list's end.
    if (e->subscribers().size() >= 3) {
      // Both handlers are copied out before either is removed; after the first removal, index 1
      // would name a different handler.
      auto first = e->subscribers()[0];
      auto second = e->subscribers()[1];
      *e -= first;
      *e -= second;
    }
  }
  void Plain() { out->push_back(tag); }
};

TEST_F(EventBus, ChangesDuringACallFollowTheWalkRule) {
  Event<> e("E");
  // rows: (setup, expected first call, expected second call)
  {
    Mutator a{&e, &calls, "A"}, self{&e, &calls, "S"};
    e += Event<>::HandlerType(&a, &Mutator::Plain);
    e += Event<>::HandlerType(&self, &Mutator::SelfRemove);
    e.Call();
    EXPECT_EQ(calls, (std::vector<std::string>{"S", "A"})) << "self-removal keeps earlier handlers";
    calls.clear();
    e.Call();
    EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
    // The event is shared by the blocks but the targets are not, so what is still subscribed is
    // removed before its target goes out of scope. The other one has already removed itself.
    e -= Event<>::HandlerType(&a, &Mutator::Plain);
  }
  {
    calls.clear();
    // Members are filled in order, so the fourth value is extra; late comes first because adder
    // needs its address.
    Mutator late{&e, &calls, "L"}, adder{&e, &calls, "Add", &late};
    e += Event<>::HandlerType(&adder, &Mutator::AddLate);
    e.Call();
    EXPECT_EQ(calls, (std::vector<std::string>{"Add"})) << "a handler added during a call waits";
    calls.clear();
    e.Call();
    EXPECT_EQ(calls, (std::vector<std::string>{"L", "Add"}));
    e -= Event<>::HandlerType(&adder, &Mutator::AddLate);
    e -= Event<>::HandlerType(&late, &Mutator::Plain);
  }
  {
    calls.clear();
    Mutator x{&e, &calls, "X"}, y{&e, &calls, "Y"}, r{&e, &calls, "R"};
    e += Event<>::HandlerType(&x, &Mutator::Plain);
    e += Event<>::HandlerType(&y, &Mutator::Plain);
    e += Event<>::HandlerType(&r, &Mutator::RemoveTwoBelow);
    // R starts at index 2 and sits at index 0 once X and Y are removed. A plain countdown from 2
    // to 0 would run R a second time; the expected result has it once.
    e.Call();  // the walk index passes the end and is skipped, never read
    EXPECT_EQ(calls, (std::vector<std::string>{"R"}));
  }
}

// A handler that raises the event again from inside a call, once, and removes the oldest
// handler there; and one that subscribes enough handlers to move the list in memory.
struct Reentrant {
  Event<>* e;
  std::vector<std::string>* out;
  std::string tag;
  bool raised = false;
  std::vector<Mutator>* grow = nullptr;
  void RaiseAgainAndRemoveOldest() {
    out->push_back(tag);
    // The nested Call below runs this handler again; with raised already set, that second run only
    // records its tag and the recursion ends.
    if (raised) return;
    raised = true;
    *e -= e->subscribers().front();
    e->Call();
  }
  void SubscribeMany() {
    out->push_back(tag);
    if (!grow) return;
    // The handlers keep the addresses of the vector's elements, so the vector must not be resized
    // while they are subscribed.
    for (Mutator& m : *grow) *e += Event<>::HandlerType(&m, &Mutator::Plain);
    grow = nullptr;
  }
};

TEST_F(EventBus, NestedCallsAndGrowingListsKeepTheWalkRule) {
  {
    Event<> e("E");
    Mutator oldest{&e, &calls, "O"}, middle{&e, &calls, "M"};
    Reentrant r{&e, &calls, "R"};
    e += Event<>::HandlerType(&oldest, &Mutator::Plain);
    e += Event<>::HandlerType(&middle, &Mutator::Plain);
    e += Event<>::HandlerType(&r, &Reentrant::RaiseAgainAndRemoveOldest);
    // The list is O, M, R. R records itself, removes O and raises again: the inner walk gives R,
    // M, then the outer walk continues with M. R moved from index 2 to 1 meanwhile, yet the outer
    // walk does not run it again.
    e.Call();
    // The inner call runs R and M (O is gone); the outer one goes on below R with M, once.
    EXPECT_EQ(calls, (std::vector<std::string>{"R", "R", "M", "M"}));
  }
  {
    calls.clear();
    Event<> e("E");
    // The 40 copies share a tag but have separate addresses, so they count as different handlers
    // and not as duplicates.
    std::vector<Mutator> late(40, Mutator{&e, &calls, "L"});
    Mutator first{&e, &calls, "F"};
    Reentrant r{&e, &calls, "G", false, &late};
    e += Event<>::HandlerType(&first, &Mutator::Plain);
    e += Event<>::HandlerType(&r, &Reentrant::SubscribeMany);
    e.Call();  // the list reallocates under the walk
    EXPECT_EQ(calls, (std::vector<std::string>{"G", "F"}));
    calls.clear();
    e.Call();
    // The 40 late handlers plus G and F make 42; F subscribed first, so it runs last.
    EXPECT_EQ(calls.size(), 42u);
    EXPECT_EQ(calls.back(), "F");
  }
}

TEST_F(EventBus, PayloadReachesEveryHandler) {
  Event<float> e("BulletHitStone");
  Listener a{&calls, "A"}, b{&calls, "B"};
  e += Event<float>::HandlerType(&a, &Listener::OnDamage);
  e += Event<float>::HandlerType(&b, &Listener::OnDamage);
  e.Call(12.f);
  EXPECT_EQ(calls, (std::vector<std::string>{"B:12", "A:12"}));
}

void StaticHandler() {}
// A handler for a free function has no target, so a newly made one matches by the function alone.
TEST_F(EventBus, StaticHandlersCompareByFunction) {
  Event<> e("E");
  e += Event<>::HandlerType(&StaticHandler);
  e -= Event<>::HandlerType(&StaticHandler);
  EXPECT_TRUE(e.subscribers().empty());
}

TEST_F(EventBus, AFailingHandlerStopsTheCall) {
  struct Thrower {
    void Boom() { throw std::runtime_error("boom"); }
  } t;
  Event<> e("E");
  Listener a{&calls, "A"};
  e += Event<>::HandlerType(&a, &Listener::OnEvent);
  e += Event<>::HandlerType(&t, &Thrower::Boom);
  // The thrower subscribed last and so runs first. Its exception leaves Call before A is reached,
  // and both handlers stay subscribed.
  EXPECT_THROW(e.Call(), std::runtime_error);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(e.subscribers().size(), 2u);
}

}  // namespace

namespace {

// Being a component, this target has a lifetime the engine knows about, unlike the plain structs
// above.
struct Subscriber : engine::Component {
  std::vector<std::string>* out = nullptr;
  void OnEvent() { out->push_back(object().name()); }
};

TEST_F(EventBus, AHandlerOfADestroyedComponentIsDroppedAndReportedNeverCalled) {
  Event<> e("GameStarted");
  Subscriber& gone = app.createObject("Gone").addComponent<Subscriber>();
  Subscriber& kept = app.createObject("Kept").addComponent<Subscriber>();
  gone.out = kept.out = &calls;
  e += Event<>::HandlerType(&gone, &Subscriber::OnEvent);
  e += Event<>::HandlerType(&kept, &Subscriber::OnEvent);
  gone.object().destroy();  // without unsubscribing
  // A frame is stepped after destroy(), so the event is raised when the component is already gone.
  app.step(1.0 / 60.0);
  e.Call();
  e.Call();
  EXPECT_EQ(calls, (std::vector<std::string>{"Kept", "Kept"}));
  EXPECT_EQ(e.subscribers().size(), 1u);
  // Two calls leave one error: the dead handler is dropped and reported once, not at each call.
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_NE(capture.errors()[0].find("GameStarted"), std::string::npos) << capture.errors()[0];
}

}  // namespace
