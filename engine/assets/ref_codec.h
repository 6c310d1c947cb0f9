#pragma once
// References in scene files: {"ref": "Path/From/Root"} names an object of the same file,
// {"ref": "...", "component": "Type"} a component on it; null leaves the reference empty.
// They resolve after the whole file is read, so they may point forwards.

#include "engine/assets/registry.h"
#include "engine/core/scene_object.h"

namespace engine {

namespace detail {
// Reads {"ref", "component"}; returns false for null. Fails on any other shape.
bool readRefSpec(const Json& j, ReadContext& ctx, std::string& path, std::string& component);
// The component of the given registered name (or, with an empty name, the first one that is
// a C) on the object; fails when there is none.
Component* resolveComponent(SceneObject& o, const std::string& component, ReadContext& ctx,
                            const std::function<bool(Component*)>& isC, const char* cName);
Json writeRef(const SceneObject* o, const Component* c, const WriteContext& w);
}  // namespace detail

template <>
struct FieldCodec<Ref<SceneObject>> {
  static void read(const Json& j, Ref<SceneObject>& out, ReadContext& ctx) {
    std::string path, component;
    out.reset();
    if (!detail::readRefSpec(j, ctx, path, component)) return;
    ctx.defer([&out, path](ReadContext& c) {
      SceneObject* o = c.resolveObject(path);
      if (!o) c.fail("reference to \"" + path + "\" resolves to nothing");
      out = Ref<SceneObject>(o);
    });
  }
  static Json write(const Ref<SceneObject>& r, const WriteContext& w) { return detail::writeRef(r.get(), nullptr, w); }
};

template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static void read(const Json& j, Ref<C>& out, ReadContext& ctx) {
    std::string path, component;
    out.reset();
    if (!detail::readRefSpec(j, ctx, path, component)) return;
    ctx.defer([&out, path, component](ReadContext& c) {
      SceneObject* o = c.resolveObject(path);
      if (!o) c.fail("reference to \"" + path + "\" resolves to nothing");
      Component* comp = detail::resolveComponent(*o, component, c, [](Component* x) { return dynamic_cast<C*>(x) != nullptr; },
                                                 typeid(C).name());
      out = Ref<C>(dynamic_cast<C*>(comp));
    });
  }
  static Json write(const Ref<C>& r, const WriteContext& w) {
    const C* c = r.get();
    return detail::writeRef(c ? &c->object() : nullptr, c, w);
  }
};

}  // namespace engine
