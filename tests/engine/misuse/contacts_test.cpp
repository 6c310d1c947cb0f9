// The contact rule of both worlds as one table run against each: a mover resting inside a
// trigger zone, then one side taken out of play (collider disabled, object deactivated,
// object destroyed). The other side hears the end once; the side that left hears nothing more.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/physics2d/box_collider2d.h"
#include "engine/physics2d/circle_collider2d.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics2d/rigid_body2d.h"
#include "engine/physics3d/box_collider3d.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/rigid_body3d.h"
#include "engine/physics3d/sphere_collider3d.h"

using namespace engine;

namespace {

// Hears trigger contacts of both worlds and writes "<self> enter|exit <other>".
struct Ear : Component {
  // Shared by the ears of one rig, so the entries show the order across both sides.
  std::vector<std::string>* journal = nullptr;
  std::string name;
  std::function<void(Ear&)> onEnter;
  void note(const char* what, const SceneObject& other) { journal->push_back(name + " " + what + " " + other.name()); }
  void entered(const SceneObject& other) {
    note("enter", other);
    // Noted first, so the begin stands in the journal ahead of whatever the handler causes. The
    // handler runs from a copy because it clears onEnter while running.
    if (auto f = onEnter) f(*this);
  }
  void onTriggerEnter2D(Collider2D& other) override { entered(other.object()); }
  void onTriggerExit2D(Collider2D& other) override { note("exit", other.object()); }
  void onTriggerEnter3D(Collider3D& other) override { entered(other.object()); }
  void onTriggerExit3D(Collider3D& other) override { note("exit", other.object()); }
};

// Holds what differs between the two worlds, so that each rule is written once. Plain function
// pointers are enough, as the lambdas in the table capture nothing.
struct World {
  const char* name;
  void (*install)(Application&);
  // A static trigger zone at the origin, and a body that rests there (no gravity).
  Component& (*zone)(SceneObject&);
  // Returns the collider and not the body, because the collider is what a test switches off.
  Component& (*mover)(SceneObject&);
};

const World kWorlds[] = {
    {"2D", [](Application& app) { installPhysics2D(app); },
     [](SceneObject& o) -> Component& {
       auto& box = o.addComponent<BoxCollider2D>();
       box.setSize(Vec2(2.f));
       box.setTrigger(true);
       return box;
     },
     [](SceneObject& o) -> Component& {
       o.addComponent<RigidBody2D>().setGravityScale(0.f);
       auto& c = o.addComponent<CircleCollider2D>();
       // A radius of 0.25 keeps the circle well inside the zone of side 2, so the contact lasts
       // until a test ends it.
       c.setRadius(0.25f);
       return c;
     }},
    {"3D", [](Application& app) { installPhysics3D(app); },
     [](SceneObject& o) -> Component& {
       auto& box = o.addComponent<BoxCollider3D>();
       box.setSize(Vec3(2.f));
       box.setTrigger(true);
       return box;
     },
     [](SceneObject& o) -> Component& {
       auto& rb = o.addComponent<RigidBody3D>();
       // Gravity does not move a kinematic body, so it rests at the origin as the 2D one does with
       // its gravity scale of 0.
       rb.setKinematic(true);
       auto& c = o.addComponent<SphereCollider3D>();
       c.setRadius(0.25f);
       return c;
     }},
};

enum class Leave { DisableCollider, Deactivate, Destroy };

struct Rig {
  // Declared before app and so destroyed after it: an ear that is still called while the
  // application is torn down has a journal to write to.
  std::vector<std::string> journal;
  Application app;
  SceneObject* zone = nullptr;
  SceneObject* mover = nullptr;
  Component* zoneCollider = nullptr;
  Component* moverCollider = nullptr;
  Ear* zoneEar = nullptr;

  explicit Rig(const World& w) {
    app.log().setConsole(false);
    w.install(app);
    zone = &app.createObject("Zone");
    mover = &app.createObject("Mover");
    zoneCollider = &w.zone(*zone);
    moverCollider = &w.mover(*mover);
    zoneEar = &ear(*zone, "Zone");
    ear(*mover, "Mover");
  }
  Ear& ear(SceneObject& o, const char* name) {
    Ear& e = o.addComponent<Ear>();
    e.journal = &journal;
    e.name = name;
    return e;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) ASSERT_NO_THROW(app.step(0.02));
  }
  // Which side hears the begin first is not part of the rule, so begins are compared in sorted
  // order.
  std::vector<std::string> sorted() const {
    std::vector<std::string> j = journal;
    std::sort(j.begin(), j.end());
    return j;
  }
};

TEST(ContactRule, WhenEitherSideLeavesTheOtherHearsTheEndOnce) {
  struct Row {
    Leave how;
    bool zoneLeaves;
  };
  const Row rows[] = {{Leave::DisableCollider, false}, {Leave::Deactivate, false}, {Leave::Destroy, false},
                      {Leave::DisableCollider, true},  {Leave::Deactivate, true},  {Leave::Destroy, true}};
  for (const World& w : kWorlds)
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(w.name) + (row.zoneLeaves ? " zone " : " mover ") + std::to_string(static_cast<int>(row.how)));
      Rig r(w);
      r.frames(3);
      // The contact must exist before a side leaves; without a begin on both sides the check of
      // the end would prove nothing.
      ASSERT_EQ(r.sorted(), (std::vector<std::string>{"Mover enter Zone", "Zone enter Mover"}));
      r.journal.clear();
      SceneObject& leaving = row.zoneLeaves ? *r.zone : *r.mover;
      const std::string leavingName = leaving.name();  // a destroyed one is gone after the frame
      switch (row.how) {
        case Leave::DisableCollider: (row.zoneLeaves ? r.zoneCollider : r.moverCollider)->setEnabled(false); break;
        case Leave::Deactivate: leaving.setActive(false); break;
        case Leave::Destroy: leaving.destroy(); break;
      }
      // More frames than one exit needs, so that a repeated one would show up.
      r.frames(5);
      const std::string stays = row.zoneLeaves ? "Mover" : "Zone";
      // Compares the whole journal, so a second exit fails the row, and so does a word from the
      // side that left.
      EXPECT_EQ(r.journal, (std::vector<std::string>{stays + " exit " + leavingName}));
    }
}

// A handler of the begin takes the other side out at once: its own side heard the begin, so it
// hears the end; the side taken out hears nothing more (it may have heard the begin first).
TEST(ContactRule, ASideThatTakesTheOtherOutInItsBeginHearsTheEnd) {
  for (const World& w : kWorlds)
    for (const bool zoneActs : {true, false}) {
      SCOPED_TRACE(std::string(w.name) + (zoneActs ? " zone acts" : " mover acts"));
      Rig r(w);
      Ear& actor = zoneActs ? *r.zoneEar : *r.mover->getComponent<Ear>();
      Component& victim = zoneActs ? *r.moverCollider : *r.zoneCollider;
      actor.onEnter = [&victim](Ear& self) {
        // Cleared first, so the handler acts on one begin only. The victim is captured by
        // reference and merely disabled, so it stays valid.
        self.onEnter = nullptr;
        victim.setEnabled(false);
      };
      r.frames(4);
      const std::string self = zoneActs ? "Zone" : "Mover", other = zoneActs ? "Mover" : "Zone";
      std::vector<std::string> own, others;
      // rfind from position 0 tests for a prefix, and a line starts with its speaker. When the
      // zone acts, "Zone exit Mover" goes to own and "Mover enter Zone" to others.
      for (const std::string& line : r.journal) (line.rfind(self, 0) == 0 ? own : others).push_back(line);
      EXPECT_EQ(own, (std::vector<std::string>{self + " enter " + other, self + " exit " + other}));
      // The victim may be told before or after the actor, so it has heard either its begin or
      // nothing. An exit on its side fails in both cases.
      EXPECT_TRUE(others.empty() || others == std::vector<std::string>{other + " enter " + self}) << testing::PrintToString(others);
    }
}

// Every begin a side hears is followed by one end, and no end comes without its begin. The side
// taken out (`leaver`) hears nothing when it leaves, so only an end without a begin counts there.
std::string unpairedContacts(const std::vector<std::string>& journal, const std::string& leaver, bool closed) {
  std::map<std::string, bool> touching;  // "<self> <other>" -> heard its begin and no end yet
  std::string faults;
  for (const std::string& line : journal) {
    const size_t first = line.find(' '), second = line.find(' ', first + 1);
    const std::string self = line.substr(0, first), pair = self + " " + line.substr(second + 1);
    const bool enter = line.compare(first + 1, second - first - 1, "enter") == 0;
    if (touching[pair] == enter && (!enter || self != leaver))
      faults += (enter ? "begin twice: " : "end without begin: ") + line + "; ";
    touching[pair] = enter;
  }
  if (closed)
    for (const auto& [pair, open] : touching)
      if (open && pair.rfind(leaver + " ", 0) != 0) faults += "begin without end: " + pair + "; ";
  return faults;
}

TEST(ContactRule, AHandlerTakingOutAColliderWhoseBeginWaitsLeavesEveryBeginWithOneEnd) {
  enum class Act { Disable, Deactivate, Destroy, DisableAndEnable, DeactivateAndActivate };
  const Act acts[] = {Act::Disable, Act::Deactivate, Act::Destroy, Act::DisableAndEnable, Act::DeactivateAndActivate};
  for (const World& w : kWorlds)
    for (const Act act : acts)
      for (const bool zoneActs : {true, false}) {
        SCOPED_TRACE(std::string(w.name) + " act " + std::to_string(static_cast<int>(act)) + (zoneActs ? " by the zone" : " by a mover"));
        // Two movers rest in the zone from the first step on: two begins in one delivery. The
        // first begin heard takes out the mover whose pair has not been delivered yet.
        Rig r(w);
        SceneObject& second = r.app.createObject("Second");
        Component& secondCollider = w.mover(second);
        r.ear(second, "Second");
        Ear& actor = zoneActs ? *r.zoneEar : *r.mover->getComponent<Ear>();
        actor.onEnter = [&](Ear& self) {
          self.onEnter = nullptr;
          switch (act) {
            case Act::Disable: secondCollider.setEnabled(false); break;
            case Act::Deactivate: second.setActive(false); break;
            case Act::Destroy: second.destroy(); break;
            case Act::DisableAndEnable:
              secondCollider.setEnabled(false);
              secondCollider.setEnabled(true);
              break;
            case Act::DeactivateAndActivate:
              second.setActive(false);
              second.setActive(true);
              break;
          }
        };
        r.frames(4);
        EXPECT_EQ(unpairedContacts(r.journal, "Second", false), "") << testing::PrintToString(r.journal);
        // Everyone apart: each begin heard so far now has its end.
        r.mover->transform().setPosition(Vec3(50.f, 0.f, 0.f));
        if (act != Act::Destroy) second.transform().setPosition(Vec3(50.f, 10.f, 0.f));  // a destroyed one is gone
        r.frames(4);
        EXPECT_EQ(unpairedContacts(r.journal, "Second", true), "") << testing::PrintToString(r.journal);
        EXPECT_NE(std::find(r.journal.begin(), r.journal.end(), "Zone enter Mover"), r.journal.end());
      }
}

// The first component of a side to hear a begin takes the other side out: the begin reaches
// none of the side's later components (a game component would keep a body that is gone).
TEST(ContactRule, ABeginStopsReachingTheSidesComponentsOnceTheOtherSideIsOut) {
  for (const World& w : kWorlds)
    for (const Leave how : {Leave::DisableCollider, Leave::Deactivate, Leave::Destroy}) {
      SCOPED_TRACE(std::string(w.name) + " " + std::to_string(static_cast<int>(how)));
      Rig r(w);
      r.ear(*r.zone, "Watcher");
      r.zoneEar->onEnter = [&r, how](Ear& self) {
        self.onEnter = nullptr;
        switch (how) {
          case Leave::DisableCollider: r.moverCollider->setEnabled(false); break;
          case Leave::Deactivate: r.mover->setActive(false); break;
          case Leave::Destroy: r.mover->destroy(); break;
        }
      };
      r.frames(3);
      EXPECT_EQ(std::count(r.journal.begin(), r.journal.end(), "Zone enter Mover"), 1);
      EXPECT_EQ(std::count(r.journal.begin(), r.journal.end(), "Zone exit Mover"), 1);
      EXPECT_EQ(std::count(r.journal.begin(), r.journal.end(), "Watcher enter Mover"), 0) << testing::PrintToString(r.journal);
    }
}

TEST(ContactRule, AComponentAddedByAHandlerHearsFromTheNextContactOn) {
  for (const World& w : kWorlds) {
    SCOPED_TRACE(w.name);
    Rig r(w);
    r.zoneEar->onEnter = [&r](Ear& self) {
      self.onEnter = nullptr;
      // Adds a second ear to the zone while the begin is being delivered. Late is only the ear's
      // label: the object is still called Zone, which is the name the mover writes.
      r.ear(*r.zone, "Late");
    };
    r.frames(3);
    EXPECT_EQ(r.sorted(), (std::vector<std::string>{"Mover enter Zone", "Zone enter Mover"}));
    r.mover->setActive(false);
    r.frames(2);
    // Drops the ends caused by the deactivation, so that only the new contact is compared.
    r.journal.clear();
    // Returning to play inside the zone is a new contact, so a begin is due again, this time for
    // the late ear too.
    r.mover->setActive(true);
    r.frames(3);
    EXPECT_EQ(r.sorted(), (std::vector<std::string>{"Late enter Mover", "Mover enter Zone", "Zone enter Mover"}));
  }
}

}  // namespace
