// The registered editor fields reach the components (and through them the world), and read
// back as written.

#include "engine/assets/registry.h"
#include "engine/physics3d/register_physics3d.h"
#include "tests/engine/physics3d/physics3d_fixture.h"

namespace physics3d_test {
namespace {

// Applies field values the way a scene reader does, without a file.
class FieldContext : public ReadContext, public WriteContext {
 public:
  // Keeps a reference, so the registry must outlive the context.
  explicit FieldContext(const Registry& r) : registry_(r) {}
  SceneFileError error(const std::string& reason) const override { return SceneFileError("test.json", "/field", reason); }
  void push(std::string_view) override {}
  void push(size_t) override {}
  void pop() override {}
  // Resolved at once, since there is no later pass here in which other objects could appear. That
  // is also why the count of deferred work stays 0.
  void defer(std::function<void(ReadContext&)> resolve) override { resolve(*this); }
  size_t deferredCount() const override { return 0; }
  SceneObject* resolveObject(std::string_view) override { return nullptr; }
  const Registry& registry() const override { return registry_; }
  TemplateStore& templates() override { throw std::logic_error("no templates here"); }
  std::string pathOf(const SceneObject& o) const override { return o.path(); }

 private:
  const Registry& registry_;
};

struct Registration : Physics3DFixture {
  // Declared before the context, which binds to it.
  Registry registry;
  FieldContext ctx{registry};
  Registration() { registerPhysics3D(registry); }

  // A registered component made by its factory, given fields, then added to `o`.
  Component& add(SceneObject& o, const std::string& type, const Json& fields) {
    const ComponentType* t = registry.find(type);
    if (!t) throw std::logic_error("not registered: " + type);
    // The fields are read while the component has no object yet, so the setters behind them must
    // work on a component that is not attached. The first thing the world sees is then the
    // finished configuration.
    std::unique_ptr<Component> c = t->make();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      const FieldInfo* f = t->schema.field(it.key());
      // An unknown key fails loudly, so a renamed field cannot slip through as a setting that was
      // silently skipped.
      if (!f) throw std::logic_error("no field " + it.key() + " on " + type);
      f->read(c.get(), it.value(), ctx);
    }
    return o.addComponent(std::move(c));
  }
  // Goes through the schema rather than the input, so a registered field that the test's JSON
  // leaves out makes the comparison fail too.
  Json written(const Component& c, const std::string& type) {
    Json out = Json::object();
    for (const FieldInfo& f : registry.find(type)->schema.fields) out[f.name] = f.write(&c, ctx);
    return out;
  }
};

TEST_F(Registration, FieldsConfigureTheWorldAndReadBackAsWritten) {
  // The fractions used in these three sets are exact in binary (0.5, 0.25, 1.5), so they survive a
  // trip through float and can be compared for equality. A value such as 0.1 would not.
  const Json bodyFields = {{"mass", 3.0}, {"drag", 0.5}, {"angularDrag", 0.25}, {"useGravity", false}, {"isKinematic", true}};
  const Json boxFields = {{"isTrigger", false}, {"center", {0.0, 0.0, 1.0}}, {"size", {2.0, 2.0, 4.0}}};
  const Json sphereFields = {{"isTrigger", true}, {"center", {0.0, 0.0, 0.0}}, {"radius", 1.5}};

  SceneObject& crate = app.createObject("Crate");
  crate.transform().setPosition({0, 0, 10});
  Component& body = add(crate, "RigidBody3D", bodyFields);
  Component& shape = add(crate, "BoxCollider3D", boxFields);
  SceneObject& zone = app.createObject("Zone");
  Component& ball = add(zone, "SphereCollider3D", sphereFields);

  EXPECT_EQ(written(body, "RigidBody3D"), bodyFields);
  EXPECT_EQ(written(shape, "BoxCollider3D"), boxFields);
  EXPECT_EQ(written(ball, "SphereCollider3D"), sphereFields);
  // The box reaches z = 11 - 2 = 9; the kinematic crate stays put.
  steps(5);
  // The ray starts inside the zone's trigger sphere, so triggers are ignored to measure the crate
  // alone.
  EXPECT_NEAR(physics.raycast({0, 0, 0}, {0, 0, 1}, 100.f, kAllLayers, TriggerQuery::Ignore)->distance, 9.f, 1e-3f);
  // From z = -5 to the sphere's face at -1.5 is 3.5.
  EXPECT_NEAR(physics.raycast({0, 0, -5}, {0, 0, 1})->distance, 3.5f, 1e-3f) << "the trigger sphere of radius 1.5";

  Json wrongType = {{"size", "big"}};
  // The reader throws before the component is added, so the crate keeps its single box.
  EXPECT_THROW(add(crate, "BoxCollider3D", wrongType), SceneFileError);
}

}  // namespace
}  // namespace physics3d_test
