#pragma once
// A small 2D world for tests: an application with the physics service, helpers that build
// bodies and colliders in code, and a component that writes every contact it hears into a
// journal shared by the whole test.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/physics2d/box_collider2d.h"
#include "engine/physics2d/circle_collider2d.h"
#include "engine/physics2d/collision2d.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics2d/rigid_body2d.h"

namespace physics2d_test {

using namespace engine;

// Journal entries: "<receiver> <call> <other object>", e.g. "Ball collision+ Floor".
struct ContactLog : Component {
  std::vector<std::string>* journal = nullptr;
  std::function<void(ContactLog&, Collider2D&)> onEnter;  // runs after the entry, on any begin
  std::vector<Collision2D> collisions;                   // copies of the begins, pointers unused
  explicit ContactLog(std::vector<std::string>* j = nullptr) : journal(j) {}
  void note(const char* what, Collider2D& other) {
    if (journal) journal->push_back(object().name() + " " + what + " " + other.object().name());
  }
  void onTriggerEnter2D(Collider2D& other) override {
    note("trigger+", other);
    if (onEnter) onEnter(*this, other);
  }
  void onTriggerExit2D(Collider2D& other) override { note("trigger-", other); }
  void onCollisionEnter2D(const Collision2D& c) override {
    collisions.push_back(c);
    note("collision+", *c.collider);
    if (onEnter) onEnter(*this, *c.collider);
  }
  void onCollisionExit2D(const Collision2D& c) override { note("collision-", *c.collider); }
};

// What a body is made of: its kind (None: a collider without a rigid body) and its shape.
enum class Kind { Dynamic, Kinematic, Static, None };

struct World : ::testing::Test {
  std::vector<std::string> journal;  // outlives the application, whose teardown may still write
  Application app;
  Physics2D& physics;

  World() : physics(installPhysics2D(app)) { app.log().setConsole(false); }

  SceneObject& body(const std::string& name, Kind kind, Vec2 at, bool trigger = false, Vec2 size = Vec2(1.f)) {
    SceneObject& o = app.createObject(name);
    o.transform().setPosition(Vec3(at, 0.f));
    if (kind != Kind::None) {
      auto& rb = o.addComponent<RigidBody2D>();
      rb.setBodyType(kind == Kind::Dynamic ? BodyType2D::Dynamic : kind == Kind::Kinematic ? BodyType2D::Kinematic : BodyType2D::Static);
    }
    auto& box = o.addComponent<BoxCollider2D>();
    box.setSize(size);
    box.setTrigger(trigger);
    o.addComponent<ContactLog>(&journal);
    return o;
  }
  SceneObject& ball(const std::string& name, Vec2 at, float radius, bool trigger = false) {
    SceneObject& o = app.createObject(name);
    o.transform().setPosition(Vec3(at, 0.f));
    o.addComponent<RigidBody2D>();
    auto& c = o.addComponent<CircleCollider2D>();
    c.setRadius(radius);
    c.setTrigger(trigger);
    o.addComponent<ContactLog>(&journal);
    return o;
  }
  // Fixed steps: one frame of 0.02 s each.
  void steps(int n) {
    for (int i = 0; i < n; ++i) app.step(0.02);
  }
  size_t count(const std::string& entry) const { return static_cast<size_t>(std::count(journal.begin(), journal.end(), entry)); }
  template <class T>
  static T& need(SceneObject& o) {
    T* t = o.getComponent<T>();
    if (!t) throw std::logic_error("test object '" + o.name() + "' lacks a component it was built with");
    return *t;
  }
  static RigidBody2D& rb(SceneObject& o) { return need<RigidBody2D>(o); }
  static Collider2D& collider(SceneObject& o) { return need<Collider2D>(o); }
  static ContactLog& log(SceneObject& o) { return need<ContactLog>(o); }
  SceneObject& named(const std::string& name) {
    SceneObject* o = app.find(name);
    if (!o) throw std::logic_error("no active object '" + name + "'");
    return *o;
  }
  static Vec2 at(SceneObject& o) { return Vec2(o.transform().position()); }
};

}  // namespace physics2d_test
