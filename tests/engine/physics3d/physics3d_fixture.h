/*
 * Gives a test its own application with physics installed, and helpers that build an object, its
 * body and its colliders in a line or two. A test builds its scene with object, box and sphere,
 * runs frames with steps, then reads results from physics, the transforms or the journal. The
 * listener component writes through a plain pointer into the fixture's journal, so entries from
 * several objects land in one list in the order the calls came.
 */
#pragma once
// Shared set-up of the 3D physics tests: an application with the physics service, helpers
// that build bodies and colliders in code, and a component that journals contacts.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/physics3d/box_collider3d.h"
#include "engine/physics3d/collision3d.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/rigid_body3d.h"
#include "engine/physics3d/sphere_collider3d.h"

namespace physics3d_test {

using namespace engine;

// Journals "<receiver>.<event>:<other side's object>" for every contact call.
struct ContactJournal : Component {
  std::vector<std::string>* journal;
  std::function<void(ContactJournal&, Collider3D&)> onEnter;  // run after journaling a trigger enter
  std::vector<Collision3D> collisions;
  explicit ContactJournal(std::vector<std::string>* j) : journal(j) {}
  // A collider that is part of a body is journaled under the body's object, so a part on a child
  // of "Tower" reads "Tower". Without a body it goes under its own object's name.
  static std::string ownerName(Collider3D& c) {
    RigidBody3D* rb = c.attachedRigidBody();
    return rb ? rb->object().name() : c.object().name();
  }
  void rec(const std::string& what) { journal->push_back(object().name() + "." + what); }
  void onTriggerEnter3D(Collider3D& other) override {
    rec("enter:" + ownerName(other));
    if (onEnter) onEnter(*this, other);
  }
  void onTriggerExit3D(Collider3D& other) override { rec("exit:" + ownerName(other)); }
  void onCollisionEnter3D(const Collision3D& c) override {
    rec("hit:" + c.object().name());
    // Stored as a copy, so a test can look at the contact after the callback has returned.
    collisions.push_back(c);
  }
  void onCollisionExit3D(const Collision3D& c) override { rec("unhit:" + c.object().name()); }
};

enum class Body { Static, Kinematic, Dynamic };

struct Physics3DFixture : ::testing::Test {
  std::vector<std::string> journal;  // outlives the application
  Application app;
  // Bound from the application in the constructor, so it must stay declared after app.
  Physics3D& physics;
  static constexpr double kStep = 0.02;  // one physics step per frame

  Physics3DFixture() : physics(installPhysics3D(app)) { app.log().setConsole(false); }

  void steps(int n) {
    for (int i = 0; i < n; ++i) app.step(kStep);
  }

  // Static means that no RigidBody3D is added at all, so under a parent with a body the object's
  // colliders become parts of that body. The position is in world space even with a parent: a
  // child at (0, -2, 10) of a parent at (0, 0, 10) sits 2 below it.
  SceneObject& object(const std::string& name, const Vec3& position, Body body = Body::Static, SceneObject* parent = nullptr) {
    SceneObject& o = app.createObject(name, parent);
    o.transform().setPosition(position);
    if (body != Body::Static) {
      auto& rb = o.addComponent<RigidBody3D>();
      rb.setKinematic(body == Body::Kinematic);
      // Without gravity a body moves just as the test tells it: velocity -1 for ten steps gives
      // exactly 10 x 0.02 = 0.2 units of travel.
      rb.setUseGravity(false);
    }
    return o;
  }
  BoxCollider3D& box(SceneObject& o, const Vec3& size = Vec3(1.f), bool trigger = false) {
    auto& c = o.addComponent<BoxCollider3D>();
    c.setSize(size);
    c.setTrigger(trigger);
    return c;
  }
  SphereCollider3D& sphere(SceneObject& o, float radius = 0.5f, bool trigger = false) {
    auto& c = o.addComponent<SphereCollider3D>();
    c.setRadius(radius);
    c.setTrigger(trigger);
    return c;
  }
  ContactJournal& listen(SceneObject& o) { return o.addComponent<ContactJournal>(&journal); }
  size_t count(const std::string& entry) const { return static_cast<size_t>(std::count(journal.begin(), journal.end(), entry)); }
};

}  // namespace physics3d_test
