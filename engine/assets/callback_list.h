#pragma once
// A list of calls set up in a scene file (target object, component type, method, optional
// argument) plus listeners added by code; a button's click list is one. Calls on targets that
// are gone are skipped.
//
// In a scene file: [{"target": "Canvas/Panel", "component": "Orlix::UI::CanvasElement",
//                    "method": "Show"}, {"target": "...", "component": "...", "method": "SetVolume", "arg": 0.5}]

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/field_codec.h"
#include "engine/core/component.h"

namespace engine {

struct MethodInfo;

class CallbackList {
 public:
  struct Entry {
    Ref<Component> target;
    const MethodInfo* method = nullptr;
    Json arg;
    std::string methodName;
  };
  using ListenerId = int;

  ListenerId addListener(std::function<void()> fn);
  void removeListener(ListenerId id);
  void removeAllListeners();
  void addEntry(Entry e) { entries_.push_back(std::move(e)); }

  // Calls the file's entries in order, then the listeners in the order they were added.
  // Listeners added during the call run from the next one. A call that throws does not stop
  // the others: it is reported in the error log, naming the call and the caller (the
  // component whose list this is); without a caller the first failure is rethrown at the end.
  void invoke(const Component* caller = nullptr) const;

  const std::vector<Entry>& entries() const { return entries_; }
  size_t listenerCount() const { return listeners_.size(); }
  bool empty() const { return entries_.empty() && listeners_.empty(); }

 private:
  std::vector<Entry> entries_;
  std::vector<std::pair<ListenerId, std::function<void()>>> listeners_;
  ListenerId nextId_ = 1;
};

template <>
struct FieldCodec<CallbackList> {
  static void read(const Json& j, CallbackList& out, ReadContext& ctx);
  static Json write(const CallbackList& l, const WriteContext& w);
};

}  // namespace engine
