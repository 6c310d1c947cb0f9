#pragma once
// ValueChangedList<T>: what a slider or toggle calls when its value changes. The calls a scene
// file lists (written like a button's click list, see callback_list.h) run first, each with
// its own fixed argument, if any; then the listeners code added, with the new value.
// Listeners added during a call run from the next one.

#include <functional>
#include <utility>
#include <vector>

#include "engine/assets/callback_list.h"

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

  void invoke(T value) const {
    calls_.invoke();
    const auto listeners = listeners_;  // a call may change this list
    for (auto& [id, fn] : listeners)
      if (fn) fn(value);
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
