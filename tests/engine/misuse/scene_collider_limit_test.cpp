// What one scene file may ask of the physics worlds: at most kMaxSceneColliders colliders, 2D
// and 3D together, template copies included; one more is refused with the file, the path and
// the reason. The worst scene inside the limit, every collider on top of every other, steps
// with every pair found (counted here, never timed).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/registry.h"
#include "engine/assets/scene_file_error.h"
#include "engine/assets/scene_reader.h"
#include "engine/assets/template_store.h"
#include "engine/core/application.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics2d/register_physics2d.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/register_physics3d.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr size_t kMost = kMaxSceneColliders;

// Counts the trigger contacts its object hears.
struct Enters : Component {
  static inline long heard = 0;
  void onTriggerEnter2D(Collider2D&) override { ++heard; }
  void onTriggerEnter3D(Collider3D&) override { ++heard; }
};

// An object at the origin holding a body that the others cannot push and a trigger: every
// pair of them overlaps and stays so.
std::string body(bool in3D, size_t i, bool withEar) {
  const std::string ear = withEar ? R"(, {"type": "Enters"})" : "";
  if (in3D)
    return R"({"name": "S)" + std::to_string(i) +
           R"(", "components": [{"type": "RigidBody3D", "isKinematic": true, "useGravity": false}, )"
           R"({"type": "SphereCollider3D", "radius": 1, "isTrigger": true})" + ear + "]}";
  return R"({"name": "C)" + std::to_string(i) +
         R"(", "components": [{"type": "RigidBody2D", "gravityScale": 0}, )"
         R"({"type": "CircleCollider2D", "radius": 1, "isTrigger": true})" + ear + "]}";
}

std::string sceneOf(size_t in2D, size_t in3D, const std::string& more = "") {
  std::string objects;
  for (size_t i = 0; i < in2D + in3D; ++i) objects += (i ? ", " : "") + body(i >= in2D, i, false);
  if (!more.empty()) objects += (objects.empty() ? "" : ", ") + more;
  return R"({"objects": [)" + objects + "]}";
}

struct Limits : ::testing::Test {
  Application app;
  Registry registry;
  fs::path folder = fs::temp_directory_path() / ("collider-limit-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                                 "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  Limits() {
    app.log().setConsole(false);
    registerPhysics2D(registry);
    registerPhysics3D(registry);
    registry.add<Enters>("Enters");
    installPhysics2D(app, Vec2(0.f));
    installPhysics3D(app);
    fs::create_directories(folder / "templates");
    // A template of two colliders, one of each world.
    std::ofstream(folder / "templates" / "pair.json")
        << R"({"root": {"name": "Pair", "children": [)" << body(false, 0, false) << ", " << body(true, 0, false) << "]}}";
  }
  ~Limits() override {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  void load(const std::string& text) {
    TemplateStore templates(folder / "templates", registry);
    app.scenes().registerScene("Crowd", [&](Scene& s) { readSceneText(text, "crowd.json", s, registry, templates); });
    app.scenes().loadNow("Crowd");
  }
};

TEST_F(Limits, ASceneFileMakesAtMostSoManyColliders) {
  std::string copies;
  for (size_t i = 0; i <= kMost / 2; ++i) copies += std::string(i ? ", " : "") + R"({"template": "pair"})";
  std::string bodiesAlone;
  for (size_t i = 0; i < kMost; ++i)
    bodiesAlone += std::string(i ? ", " : "") + R"({"name": "B", "components": [{"type": "RigidBody3D"}]})";
  struct Row {
    const char* name;
    std::string text;
    const char* where;  // empty: the scene is read
  };
  const Row rows[] = {
      {"as many as may be, in 3D", sceneOf(0, kMost), ""},
      {"as many as may be, 2D and 3D", sceneOf(kMost / 2, kMost / 2), ""},
      {"bodies without colliders do not count", sceneOf(kMost / 2, kMost / 2, bodiesAlone), ""},
      {"one more in 3D", sceneOf(0, kMost + 1), "/objects/512/components/1"},
      {"one more in 2D", sceneOf(kMost + 1, 0), "/objects/512/components/1"},
      {"one more, the worlds together", sceneOf(kMost / 2 + 1, kMost / 2), "/objects/512/components/1"},
      {"one more through template copies", R"({"objects": [)" + copies + "]}", "/root/children/0/components/1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (!*row.where) {
      EXPECT_NO_THROW(load(row.text));
      continue;
    }
    try {
      load(row.text);
      ADD_FAILURE() << "read";
    } catch (const SceneFileError& e) {
      EXPECT_EQ(e.where(), row.where);
      EXPECT_NE(e.reason().find("more than 512 colliders (2D and 3D together) in one scene file"), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
    }
  }
}

TEST_F(Limits, TheWorstSceneInsideTheLimitStepsWithEveryPairFound) {
  for (const bool in3D : {false, true}) {
    SCOPED_TRACE(in3D ? "3D" : "2D");
    std::string objects;
    for (size_t i = 0; i < kMost; ++i) objects += (i ? ", " : "") + body(in3D, i, true);
    Enters::heard = 0;
    load(R"({"objects": [)" + objects + "]}");
    for (int frame = 0; frame < 3; ++frame) app.step(1.0 / 60.0);
    // Each pair begins once and is heard on both of its sides.
    EXPECT_EQ(Enters::heard, static_cast<long>(kMost * (kMost - 1)));
  }
}

}  // namespace
