#pragma once
// Schema<T>: the fields of a component type (or of a record inside one) as scene files name
// them, the sibling components it needs, and the methods callback lists may call. Each type
// describes itself once, in its own file, when its module registers it:
//
//   registry.add<Cannon>("Quarrix::Cannon")
//       .field("_movementSpeed", &Cannon::_movementSpeed)
//       .field("muzzles", &Cannon::muzzles)
//       .needs<RigidBody2D>()
//       .method("Shoot", &Cannon::Shoot);

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/assets/field_codec.h"

namespace engine {

class Component;

struct FieldInfo {
  std::string name;
  std::function<void(void* object, const Json& value, ReadContext& ctx)> read;
  std::function<Json(const void* object, const WriteContext& ctx)> write;
  // Gives `to` the value `from` holds, as reading the same file entry would (object pools
  // make copies of a template this way); null for a value that cannot be copied.
  std::function<void(void* to, const void* from)> copy;
};

struct MethodInfo {
  std::string name;
  // Calls the method on a component of the schema's type; arg is the callback's argument
  // (null when the method takes none). Throws std::invalid_argument on a wrong argument.
  std::function<void(Component& target, const Json& arg)> call;
  bool takesArgument = false;
};

// A rule a component read from a file must meet once the whole file is read (references
// resolved): the file is refused at the field with the reason when it does not.
struct CheckInfo {
  std::string field;
  std::function<bool(const void* object)> valid;
  std::string reason;
};

// What is kept of a schema once the type is registered.
struct SchemaInfo {
  std::vector<FieldInfo> fields;
  std::vector<CheckInfo> checks;
  std::vector<std::type_index> required;
  // Parallel to required: whether a sibling counts as that type (derived types do).
  std::vector<std::function<bool(const Component&)>> requiredBy;
  std::vector<MethodInfo> methods;
  // A collider of a physics world: each pair of them that overlaps costs every step, so one
  // scene file makes at most kMaxSceneColliders of them (scene_reader.h).
  bool collider = false;

  const FieldInfo* field(std::string_view name) const {
    for (auto& f : fields)
      if (f.name == name) return &f;
    return nullptr;
  }
  const MethodInfo* method(std::string_view name) const {
    for (auto& m : methods)
      if (m.name == name) return &m;
    return nullptr;
  }
};

template <class T>
class Schema {
 public:
  explicit Schema(SchemaInfo& info) : info_(info) {}

  template <class M>
  Schema& field(std::string name, M T::*member) {
    info_.fields.push_back({std::move(name),
                            [member](void* o, const Json& j, ReadContext& ctx) { FieldCodec<M>::read(j, static_cast<T*>(o)->*member, ctx); },
                            [member](const void* o, const WriteContext& w) { return FieldCodec<M>::write(static_cast<const T*>(o)->*member, w); },
                            copier(member)});
    return *this;
  }

  // A field reached through accessors, for values whose change must reach an engine.
  template <class M>
  Schema& property(std::string name, M (T::*get)() const, void (T::*set)(M)) {
    info_.fields.push_back({std::move(name),
                            [set](void* o, const Json& j, ReadContext& ctx) { readProperty<M>(static_cast<T*>(o), set, j, ctx); },
                            [get](const void* o, const WriteContext& w) { return FieldCodec<M>::write((static_cast<const T*>(o)->*get)(), w); },
                            [get, set](void* to, const void* from) { (static_cast<T*>(to)->*set)((static_cast<const T*>(from)->*get)()); }});
    return *this;
  }
  template <class M>
  Schema& property(std::string name, const M& (T::*get)() const, void (T::*set)(const M&)) {
    info_.fields.push_back({std::move(name),
                            [set](void* o, const Json& j, ReadContext& ctx) { readProperty<M>(static_cast<T*>(o), set, j, ctx); },
                            [get](const void* o, const WriteContext& w) { return FieldCodec<M>::write((static_cast<const T*>(o)->*get)(), w); },
                            [get, set](void* to, const void* from) { (static_cast<T*>(to)->*set)((static_cast<const T*>(from)->*get)()); }});
    return *this;
  }

  // A rule on the values read: a file that breaks it is refused at `field` with `reason`
  // ("must not be negative"). Checked once the file's references are resolved.
  template <class F>
  Schema& check(std::string field, F valid, std::string reason) {
    info_.checks.push_back({std::move(field), [valid](const void* o) { return valid(*static_cast<const T*>(o)); },
                            std::move(reason)});
    return *this;
  }

  // T is a collider, counted against the scene file's limit of colliders.
  Schema& countsAsCollider() {
    info_.collider = true;
    return *this;
  }

  // A sibling component the scene file must also put on the object.
  template <class U>
  Schema& needs() {
    info_.required.emplace_back(typeid(U));
    info_.requiredBy.emplace_back([](const Component& c) { return dynamic_cast<const U*>(&c) != nullptr; });
    return *this;
  }

  Schema& method(std::string name, void (T::*fn)()) {
    info_.methods.push_back({std::move(name), [fn](Component& c, const Json&) { (dynamic_cast<T&>(c).*fn)(); }, false});
    return *this;
  }
  // A method with one argument given in the callback entry (bool, int, float or string).
  template <class A>
  Schema& method(std::string name, void (T::*fn)(A)) {
    using Arg = std::remove_cvref_t<A>;
    info_.methods.push_back({std::move(name),
                             [fn](Component& c, const Json& arg) {
                               Arg v{};
                               try {
                                 v = arg.get<Arg>();
                               } catch (const Json::exception& e) {
                                 throw std::invalid_argument(std::string("wrong callback argument: ") + e.what());
                               }
                               (dynamic_cast<T&>(c).*fn)(v);
                             },
                             true});
    return *this;
  }

 private:
  template <class M>
  static std::function<void(void*, const void*)> copier(M T::*member) {
    if constexpr (std::is_copy_assignable_v<M>)
      return [member](void* to, const void* from) { static_cast<T*>(to)->*member = static_cast<const T*>(from)->*member; };
    else
      return {};
  }

  // The value is read into a temporary and handed to the setter. When it holds references
  // that resolve only after the whole file is read, the temporary is kept until then and the
  // setter called once they are resolved (a local would be gone by that time).
  template <class M, class Set>
  static void readProperty(T* self, Set set, const Json& j, ReadContext& ctx) {
    auto v = std::make_shared<M>();
    const size_t before = ctx.deferredCount();
    FieldCodec<M>::read(j, *v, ctx);
    if (ctx.deferredCount() == before) {
      (self->*set)(*v);
      return;
    }
    ctx.defer([self, set, v](ReadContext&) { (self->*set)(*v); });
  }

  SchemaInfo& info_;
};

// Records: plain structs inside components that describe their own fields.
template <class R>
concept DescribedRecord = requires(Schema<R>& s) { R::describe(s); };

template <DescribedRecord R>
struct FieldCodec<R> {
  static const SchemaInfo& info() {
    static const SchemaInfo described = [] {
      SchemaInfo i;
      Schema<R> s(i);
      R::describe(s);
      return i;
    }();
    return described;
  }
  static void read(const Json& j, R& out, ReadContext& ctx) {
    if (!j.is_object()) ctx.fail(std::string("expected an object, got ") + detail::jsonKind(j));
    const SchemaInfo& i = info();
    for (auto it = j.begin(); it != j.end(); ++it) {
      PathScope at(ctx, it.key());
      const FieldInfo* f = i.field(it.key());
      if (!f) ctx.fail("unknown field \"" + it.key() + "\"");
      f->read(&out, it.value(), ctx);
    }
  }
  static Json write(const R& r, const WriteContext& w) {
    Json o = Json::object();
    for (const FieldInfo& f : info().fields) o[f.name] = f.write(&r, w);
    return o;
  }
};

}  // namespace engine
