/*
 * Runs a list of calls on components, followed by listeners added in code, and converts the calls
 * to and from JSON. Reading happens in two steps: names and arguments are checked at once, while
 * the target object is looked up by a deferred function that fills in the entry later. Until then
 * an entry has no target and invoke passes over it. Listeners are not written, as only the entries
 * come from a scene file.
 */
#include "engine/assets/callback_list.h"

#include <algorithm>
#include <exception>

#include "engine/core/application.h"

#include "engine/assets/registry.h"
#include "engine/core/scene_object.h"

namespace engine {

// Ids count up from 1 and are not reused after a removal, so an old id cannot remove a newer
// listener.
CallbackList::ListenerId CallbackList::addListener(std::function<void()> fn) {
  listeners_.emplace_back(nextId_, std::move(fn));
  return nextId_++;
}

void CallbackList::removeListener(ListenerId id) {
  // An id that is not in the list removes nothing.
  std::erase_if(listeners_, [id](auto& p) { return p.first == id; });
}

void CallbackList::removeAllListeners() { listeners_.clear(); }

void CallbackList::invoke(const Component* caller) const {
  // Copies: a call may change this list (or destroy its owner).
  const std::vector<Entry> entries = entries_;
  const auto listeners = listeners_;
  std::exception_ptr first;
  // With a reporter the call goes through its application's guard. Without one the exception is
  // caught here so the remaining calls still run, and only the first is kept.
  auto run = [&](const Component* reporter, std::string_view call, auto&& fn) {
    if (reporter) {
      reporter->app().guard(reporter, call, fn);
      return;
    }
    try {
      fn();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  };
  // Entries whose target is gone or whose method is null are passed over. Without a caller, the
  // target component itself serves as reporter.
  for (const Entry& e : entries)
    if (Component* c = e.target.get(); c && e.method)
      run(caller ? caller : c, "call " + e.methodName, [&] { e.method->call(*c, e.arg); });
  // The test skips an empty std::function, which would throw when called.
  for (auto& listener : listeners)
    if (listener.second) run(caller, "listener", [&listener] { listener.second(); });
  if (first) std::rethrow_exception(first);
}

void FieldCodec<CallbackList>::read(const Json& j, CallbackList& out, ReadContext& ctx) {
  if (!j.is_array()) ctx.fail(std::string("expected a list of calls, got ") + detail::jsonKind(j));
  // Drops earlier entries and listeners before the new entries are added.
  out = CallbackList();
  for (size_t i = 0; i < j.size(); ++i) {
    PathScope at(ctx, i);
    const Json& e = j[i];
    if (!e.is_object()) ctx.fail("expected a call {\"target\", \"component\", \"method\"}");
    for (auto it = e.begin(); it != e.end(); ++it)
      if (it.key() != "target" && it.key() != "component" && it.key() != "method" && it.key() != "arg") {
        PathScope k(ctx, it.key());
        ctx.fail("unknown key \"" + it.key() + "\" in a call");
      }
    // Fetches a required key, refusing one that is missing, not a string or empty, with the key on
    // the error path.
    auto str = [&](const char* key) {
      PathScope k(ctx, key);
      if (!e.contains(key) || !e[key].is_string() || e[key].get<std::string>().empty()) ctx.fail(std::string("expected a ") + key + " name");
      return e[key].get<std::string>();
    };
    const std::string target = str("target"), component = str("component"), method = str("method");
    const ComponentType* type = ctx.registry().find(component);
    if (!type) {
      PathScope k(ctx, "component");
      ctx.fail("unknown component \"" + component + "\"");
    }
    const MethodInfo* m = type->schema.method(method);
    if (!m) {
      PathScope k(ctx, "method");
      ctx.fail(component + " has no method \"" + method + "\" that calls may name");
    }
    // An argument must be present exactly when the method takes one; both mismatches are refused.
    if (m->takesArgument != e.contains("arg")) {
      ctx.fail(m->takesArgument ? "method \"" + method + "\" needs an \"arg\"" : "method \"" + method + "\" takes no \"arg\"");
    }
    CallbackList::Entry entry;
    entry.method = m;
    entry.methodName = method;
    entry.arg = e.contains("arg") ? e["arg"] : Json();
    out.addEntry(std::move(entry));
    const size_t index = out.entries().size() - 1;
    // The lambda keeps an index, not a pointer to the entry, because adding later entries can move
    // the vector's storage. It refers to out itself, so the list must stay in place until the
    // deferred functions have run.
    ctx.defer([&out, index, target, type](ReadContext& c) {
      SceneObject* o = c.resolveObject(target);
      if (!o) c.fail("call target \"" + target + "\" resolves to nothing");
      Component* found = nullptr;
      // Compares the exact dynamic type, so a component of a derived class does not match. With
      // several of the type, the first one is taken.
      for (size_t k = 0; k < o->componentCount() && !found; ++k)
        if (Component& candidate = o->componentAt(k); std::type_index(typeid(candidate)) == type->type) found = &candidate;
      if (!found) c.fail("\"" + target + "\" has no component " + type->name);
      // entries() gives only const access, hence the cast to fill in the target.
      const_cast<CallbackList::Entry&>(out.entries()[index]).target = Ref<Component>(found);
    });
  }
}

Json FieldCodec<CallbackList>::write(const CallbackList& l, const WriteContext& w) {
  Json a = Json::array();
  for (const auto& e : l.entries()) {
    Json o = Json::object();
    if (Component* c = e.target.get()) {
      o["target"] = w.pathOf(c->object());
      if (const ComponentType* t = w.registry().find(std::type_index(typeid(*c)))) o["component"] = t->name;
    } else {
      o["target"] = nullptr;
    }
    o["method"] = e.methodName;
    // Left out when null, because read refuses an "arg" for a method that takes none.
    if (!e.arg.is_null()) o["arg"] = e.arg;
    a.push_back(std::move(o));
  }
  return a;
}

}  // namespace engine
