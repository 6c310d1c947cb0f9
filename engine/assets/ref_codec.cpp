/*
 * Converts references between JSON and live objects. Reading has two stages: readRefSpec checks
 * the shape at once and extracts two strings, and the codecs call resolveComponent from a deferred
 * step, when the object can be found. An empty component string stands for the first component
 * that fits the field. writeRef goes the other way.
 */
#include "engine/assets/ref_codec.h"

namespace engine::detail {

bool readRefSpec(const Json& j, ReadContext& ctx, std::string& path, std::string& component) {
  if (j.is_null()) return false;
  if (!j.is_object() || !j.contains("ref")) ctx.fail(std::string("expected a reference {\"ref\": \"Path\"} or null, got ") + jsonKind(j));
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "ref" && it.key() != "component") {
      PathScope at(ctx, it.key());
      ctx.fail("unknown key \"" + it.key() + "\" in a reference");
    }
  {
    PathScope at(ctx, "ref");
    if (!j["ref"].is_string() || j["ref"].get<std::string>().empty()) ctx.fail("expected an object path");
    path = j["ref"].get<std::string>();
  }
  if (j.contains("component")) {
    PathScope at(ctx, "component");
    if (!j["component"].is_string()) ctx.fail("expected a component type name");
    component = j["component"].get<std::string>();
    if (!ctx.registry().find(component)) ctx.fail("unknown component \"" + component + "\"");
  }
  return true;
}

Component* resolveComponent(SceneObject& o, const std::string& component, ReadContext& ctx,
                            const std::function<bool(Component*)>& isC, const char* cName) {
  const ComponentType* type = component.empty() ? nullptr : ctx.registry().find(component);
  for (size_t i = 0; i < o.componentCount(); ++i) {
    Component* c = &o.componentAt(i);
    // A named type must match exactly, so a component derived from it is passed over. isC is still
    // asked afterwards, since a registered name may belong to a type the field cannot hold.
    if (type && std::type_index(typeid(*c)) != type->type) continue;
    if (isC(c)) return c;
  }
  ctx.fail("\"" + o.path() + "\" has no component " + (component.empty() ? std::string(cName) : component) +
           (type ? "" : " of the expected kind"));
  return nullptr;  // not reached: fail throws
}

Json writeRef(const SceneObject* o, const Component* c, const WriteContext& w) {
  if (!o) return nullptr;
  Json j{{"ref", w.pathOf(*o)}};
  if (c) {
    // An unregistered type is written without a name, so reading it back takes the first component
    // that fits.
    if (const ComponentType* t = w.registry().find(std::type_index(typeid(*c)))) j["component"] = t->name;
  }
  return j;
}

}  // namespace engine::detail
