// The components as scene files describe them.

#include "engine/assets/registry.h"
#include "engine/assets/scene_file_error.h"
#include "engine/assets/scene_reader.h"
#include "engine/assets/template_store.h"
#include "engine/physics2d/register_physics2d.h"
#include "tests/engine/physics2d/world_fixture.h"

namespace physics2d_test {
namespace {

// The order of the members matters: templates is built with a reference to registry, and C++
// initialises members in the order of declaration, so registry must come first. The 2D components
// are registered in the constructor, before a test can load a scene.
struct Registration : World {
  Registry registry;
  TemplateStore templates{std::filesystem::temp_directory_path() / "no-templates", registry};
  Registration() { registerPhysics2D(registry); }
  // Loads a one-file scene the way the application does: read, then made live.
  void load(const std::string& text) {
    // The text is copied into the lambda because the reader runs later, inside loadNow.
    app.scenes().registerScene("FromFile", [this, text](Scene& s) { readSceneText(text, "scene.json", s, registry, templates); });
    app.scenes().loadNow("FromFile");
  }
};

TEST_F(Registration, FieldsOfEveryComponentAreNamedAsScenesWriteThem) {
  const std::pair<const char*, std::vector<std::string>> expected[] = {
      {"RigidBody2D", {"bodyType", "velocity", "angularVelocity", "gravityScale", "mass", "freezeRotation"}},
      {"BoxCollider2D", {"isTrigger", "offset", "friction", "bounciness", "size"}},
      {"CircleCollider2D", {"isTrigger", "offset", "friction", "bounciness", "radius"}},
  };
  for (const auto& [type, fields] : expected) {
    const ComponentType* t = registry.find(type);
    // A fatal check, as the pointer is used just below.
    ASSERT_NE(t, nullptr) << type;
    std::vector<std::string> names;
    for (const FieldInfo& f : t->schema.fields) names.push_back(f.name);
    // Comparing whole vectors checks the order of the fields as well as their names, so adding,
    // renaming or moving a field means updating this table.
    EXPECT_EQ(names, fields) << type;
  }
}

TEST_F(Registration, ASceneFileSetsTheBodyAndItsShape) {
  load(R"({"objects": [{"name": "Stone", "position": [1, 2, 0], "components": [
      {"type": "RigidBody2D", "bodyType": "Kinematic", "velocity": [3, 0], "angularVelocity": 90,
       "gravityScale": 0.5, "mass": 2, "freezeRotation": true},
      {"type": "BoxCollider2D", "size": [2, 1], "offset": [0.5, 0], "isTrigger": true, "friction": 0.1, "bounciness": 0.7}]}]})");
  // The values differ from one another and the field names are the ones listed in the test above,
  // so a value that lands in the wrong setter shows up here.
  SceneObject& o = named("Stone");
  const RigidBody2D& rb = need<RigidBody2D>(o);
  const BoxCollider2D& box = need<BoxCollider2D>(o);
  EXPECT_EQ(rb.bodyType(), BodyType2D::Kinematic);
  EXPECT_EQ(rb.velocity(), Vec2(3.f, 0.f));
  EXPECT_FLOAT_EQ(rb.angularVelocity(), 90.f);
  EXPECT_EQ(rb.gravityScale(), 0.5f);
  EXPECT_EQ(rb.mass(), 2.f);
  EXPECT_TRUE(rb.freezeRotation());
  EXPECT_EQ(box.size(), Vec2(2.f, 1.f));
  EXPECT_EQ(box.offset(), Vec2(0.5f, 0.f));
  EXPECT_TRUE(box.isTrigger());
  EXPECT_FLOAT_EQ(box.friction(), 0.1f);
  EXPECT_FLOAT_EQ(box.bounciness(), 0.7f);
  EXPECT_TRUE(rb.isInWorld());
  steps(1);
  // The velocity from the file moves the kinematic body in the first step: 1 + 3 * 0.02 = 1.06.
  EXPECT_NEAR(o.transform().position().x, 1.06f, 1e-4f);
}

TEST_F(Registration, BadValuesAreRefusedAtTheirField) {
  // Pairs of a component with one bad value and the field the error must point to. A mass of 0 is
  // refused, not just a negative one.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"type": "RigidBody2D", "bodyType": "Flying"})", "bodyType"},
      {R"({"type": "RigidBody2D", "mass": 0})", "mass"},
      {R"({"type": "CircleCollider2D", "radius": -1})", "radius"},
  };
  for (const auto& [component, field] : cases) {
    try {
      load(std::string(R"({"objects": [{"name": "Bad", "components": [)") + component + "]}]}");
      // Reached only if the load returned normally. An exception of another type is not caught
      // here and fails the test too.
      ADD_FAILURE() << component << " was accepted";
    } catch (const SceneFileError& e) {
      EXPECT_NE(e.where().find(field), std::string::npos) << e.what();
      // The name is the one load() hands to the reader, so the error carries it through unchanged.
      EXPECT_EQ(e.file(), "scene.json");
    }
  }
}

}  // namespace
}  // namespace physics2d_test
