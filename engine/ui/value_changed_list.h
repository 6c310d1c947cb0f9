#pragma once
// ValueChangedList<T>: what a slider or toggle calls when its value changes. The calls a scene
// file lists (written like a button's click list, see callback_list.h) run first, each with
// its own fixed argument, if any; then the listeners code added, with the new value. Each call
// runs through the application's guard in the name of the slider or toggle that changed, so a
// listener that throws is logged and the next one still runs. Listeners added during a call run
// from the next one.

#include <functional>
#include <utility>
#include <vector>

#include "engine/assets/callback_list.h"
#include "engine/core/application.h"

namespace engine {

template <class T>
class ValueChangedList {
 public:
  using ListenerId = int;

  ListenerId addListener(std::function<void(T)> fn) {
    listeners_.emplace_back(nextId_, std::move(fn));
    return nextId_++;
  }
  void removeListener(ListenerId id) {
    std::erase_if(listeners_, [id](auto& p) { return p.first == id; });
  }
  void removeAllListeners() { listeners_.clear(); }

  void invoke(const Component& owner, T value) const {
    calls_.invoke(&owner);
    const auto listeners = listeners_;  // a call may change this list
    for (auto& listener : listeners)
      if (listener.second) owner.app().guard(&owner, "value listener", [&] { listener.second(value); });
  }

  // The calls set up in the scene file.
  CallbackList& calls() { return calls_; }
  const CallbackList& calls() const { return calls_; }
  size_t listenerCount() const { return listeners_.size(); }

 private:
  CallbackList calls_;
  std::vector<std::pair<ListenerId, std::function<void(T)>>> listeners_;
  ListenerId nextId_ = 1;
};

template <class T>
struct FieldCodec<ValueChangedList<T>> {
  static void read(const Json& j, ValueChangedList<T>& out, ReadContext& ctx) { FieldCodec<CallbackList>::read(j, out.calls(), ctx); }
  static Json write(const ValueChangedList<T>& l, const WriteContext& w) { return FieldCodec<CallbackList>::write(l.calls(), w); }
};

}  // namespace engine
