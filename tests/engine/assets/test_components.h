#pragma once
// Small component types the asset tests register, covering every kind of field value.

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/callback_list.h"
#include "engine/assets/ref_codec.h"
#include "engine/assets/registry.h"
#include "engine/assets/template_ref.h"
#include "engine/core/application.h"

namespace assets_test {

using namespace engine;

inline std::string dataDir() { return std::string(ARCADE_SOURCE_DIR) + "/tests/engine/assets/data"; }

// Lifecycle calls of every Recorder, as "<object>.<call>".
inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

enum class Mode { Idle, Bounce, Loop };

}  // namespace assets_test

template <>
struct engine::EnumNames<assets_test::Mode> {
  static constexpr std::pair<const char*, assets_test::Mode> values[] = {
      {"Idle", assets_test::Mode::Idle}, {"Bounce", assets_test::Mode::Bounce}, {"Loop", assets_test::Mode::Loop}};
};

namespace assets_test {

using namespace engine;

struct Sensor : Component {
  float radius = 1.f;
  int pings = 0;
  void Ping() { ++pings; }
  void SetRadius(float r) { radius = r; }
};

struct Waypoint {
  Vec3 at{0.f};
  float wait = 0.f;
  Ref<SceneObject> marker;
  static void describe(Schema<Waypoint>& s) { s.field("at", &Waypoint::at).field("wait", &Waypoint::wait).field("marker", &Waypoint::marker); }
};

// A second base ahead of Component, so that a component's address differs from its Component
// part: fields must be reached through the registered type, not the base pointer.
struct Padding {
  virtual ~Padding() = default;
  double pad[3] = {1, 2, 3};
};

struct Mover : Padding, Component {
  float _speed = 1.f;
  int count = 0;
  bool flag = false;
  std::string label;
  Mode mode = Mode::Idle;
  Vec2 v2{0.f};
  Vec3 v3{0.f};
  Vec4 v4{0.f};
  Quat turn = identityQuat();
  Color tint{1, 1, 1, 1};
  std::vector<int> counts;
  std::vector<Waypoint> path;
  Ref<SceneObject> target;
  Ref<Sensor> eye;
  TemplateRef spawn;
  CallbackList onHit;

  Ref<SceneObject> follow() const { return follow_; }
  void setFollow(Ref<SceneObject> o) { follow_ = std::move(o); }

 private:
  Ref<SceneObject> follow_;
};

struct Body : Component {};
struct Wheel : Component {};

struct Recorder : Component {
  Ref<SceneObject> watch;
  void rec(const std::string& what) { journal().push_back(object().name() + "." + what); }
  void onCreate() override { rec(std::string("create watch=") + (watch ? watch->path() : "none")); }
  void onStart() override { rec("start"); }
};

// A component with state of its own beside its field, and a delayed call of each life.
struct Lifer : Component {
  float speed = 1.f;  // the field
  int ticks = 0;      // counted by its updates
  std::string note;   // set by code
  void rec(const std::string& what) { journal().push_back(object().name() + "." + what); }
  void onCreate() override { rec("create speed=" + std::to_string(static_cast<int>(speed))); }
  void onEnable() override { rec("enable"); }
  void onStart() override {
    rec("start");
    invoke("late", 0.5f, [this] { rec("late"); });
  }
  void onUpdate() override { ++ticks; }
  void onDisable() override { rec("disable"); }
  void onDestroy() override { rec("destroy"); }
};

inline void registerTestTypes(Registry& r) {
  r.add<Lifer>("Test::Lifer").field("speed", &Lifer::speed);
  r.add<Sensor>("Test::Sensor").field("radius", &Sensor::radius).method("Ping", &Sensor::Ping).method("SetRadius", &Sensor::SetRadius);
  r.add<Mover>("Test::Mover")
      .field("_speed", &Mover::_speed)
      .field("count", &Mover::count)
      .field("flag", &Mover::flag)
      .field("label", &Mover::label)
      .field("mode", &Mover::mode)
      .field("v2", &Mover::v2)
      .field("v3", &Mover::v3)
      .field("v4", &Mover::v4)
      .field("turn", &Mover::turn)
      .field("tint", &Mover::tint)
      .field("counts", &Mover::counts)
      .field("path", &Mover::path)
      .field("target", &Mover::target)
      .field("eye", &Mover::eye)
      .property("follow", &Mover::follow, &Mover::setFollow)
      .field("spawn", &Mover::spawn)
      .field("onHit", &Mover::onHit);
  r.add<Body>("Test::Body");
  r.add<Wheel>("Test::Wheel").needs<Body>();
  r.add<Recorder>("Test::Recorder").field("watch", &Recorder::watch);
}

// The object's component of type T; a missing one fails the test that asked.
template <class T>
T& componentOf(const SceneObject& o) {
  T* c = o.getComponent<T>();
  if (!c) throw std::runtime_error("'" + o.path() + "' has no such component");
  return *c;
}

inline Registry testRegistry() {
  Registry r;
  registerTestTypes(r);
  return r;
}

}  // namespace assets_test

