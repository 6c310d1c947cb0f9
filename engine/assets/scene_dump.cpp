/*
 * Walks scene objects depth first and turns each one into a JSON value with its flags, transform,
 * components and children. A DumpWriter built around the registry goes down the recursion, so the
 * field writers can ask it for object paths and registered types. Key names and value shapes have
 * to match what the scene reader accepts, or a dump would not load again.
 */
#include "engine/assets/scene_dump.h"

#include "engine/assets/registry.h"
#include "engine/assets/registry_service.h"
#include "engine/core/application.h"
#include "engine/core/rect_transform.h"

namespace engine {

namespace {

class DumpWriter final : public WriteContext {
 public:
  explicit DumpWriter(const Registry& registry) : registry_(registry) {}
  std::string pathOf(const SceneObject& object) const override { return object.path(); }
  const Registry& registry() const override { return registry_; }

 private:
  const Registry& registry_;
};

Json vec(const Vec2& v) { return Json::array({v.x, v.y}); }
Json vec(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }

Json writeObject(const SceneObject& o, const DumpWriter& w) {
  Json j = Json::object();
  j["name"] = o.name();
  j["tag"] = o.tag();
  j["layer"] = o.layer();
  j["active"] = o.activeSelf();
  const Transform& t = o.transform();
  if (const RectTransform* rt = o.rectTransform()) {
    // The rectangle places the object; the position only carries its depth.
    j["position"] = vec(Vec3(0.f, 0.f, rt->localPosition().z));
    j["rect"] = {{"anchoredPosition", vec(rt->anchoredPosition())},
                 {"sizeDelta", vec(rt->sizeDelta())},
                 {"anchorMin", vec(rt->anchorMin())},
                 {"anchorMax", vec(rt->anchorMax())},
                 {"pivot", vec(rt->pivot())}};
  } else {
    j["position"] = vec(t.localPosition());
  }
  j["rotation"] = vec(t.localEulerAngles());
  j["scale"] = vec(t.localScale());

  Json components = Json::array();
  Json unregistered = Json::array();
  for (size_t i = 0; i < o.componentCount(); ++i) {
    Component& c = o.componentAt(i);
    // typeid of the reference gives the concrete class, so a derived component is looked up under
    // its own type and not under Component.
    const ComponentType* type = w.registry().find(std::type_index(typeid(c)));
    if (!type) {
      unregistered.push_back(o.app().typeName(std::type_index(typeid(c))));
      continue;
    }
    Json cj = Json::object();
    cj["type"] = type->name;
    cj["enabled"] = c.enabled();
    // Field writers take an untyped pointer, so it must be the address they expect: the type's
    // self function supplies it when set, otherwise the component's own address serves.
    const void* self = type->self ? type->self(c) : &c;
    for (const FieldInfo& f : type->schema.fields) cj[f.name] = f.write(self, w);
    components.push_back(std::move(cj));
  }
  j["components"] = std::move(components);
  // Written only when there is something to list; the reader checks that it holds strings and
  // makes nothing from it.
  if (!unregistered.empty()) j["unregistered"] = std::move(unregistered);

  Json children = Json::array();
  for (size_t i = 0; i < o.childCount(); ++i) children.push_back(writeObject(o.child(i), w));
  j["children"] = std::move(children);
  return j;
}

Json writeRoots(const Scene& s, const DumpWriter& w) {
  Json list = Json::array();
  for (size_t i = 0; i < s.rootCount(); ++i) list.push_back(writeObject(s.root(i), w));
  return list;
}

}  // namespace

Json dumpObject(const SceneObject& object, const Registry& registry) { return writeObject(object, DumpWriter(registry)); }

Json dumpScene(const Application& app, const Registry& registry) {
  const DumpWriter w(registry);
  Json j = Json::object();
  j["scene"] = app.activeScene().name();
  j["objects"] = writeRoots(app.activeScene(), w);
  // Kept apart in the dump, though the reader makes both lists roots of one scene.
  j["persistent"] = writeRoots(app.persistentScene(), w);
  return j;
}

Json dumpScene(const Application& app) { return dumpScene(app, app.get<RegistryService>().registry()); }

}  // namespace engine
