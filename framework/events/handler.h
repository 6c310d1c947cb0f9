#pragma once
// Handler<Args...>: an event handler as a (target, method) pair, or a plain function. Two
// handlers are equal when they bind the same method to the same target, however they were
// built, so a subscriber can unsubscribe with a fresh handler. Binding, comparing and calling
// allocate nothing; a call through a virtual method reaches the most-derived override.

#include <cstring>
#include <type_traits>

namespace Orlix {

template <class... Args>
class Handler {
 public:
  Handler() = default;

  // A method of an object: Handler(this, &Menu::OnGameStarted).
  template <class T, class M>
  Handler(T* target, M method) : target_(target) {
    static_assert(std::is_member_function_pointer_v<M>, "bind a method of the target");
    static_assert(sizeof(M) <= sizeof(method_), "method pointer larger than expected");
    std::memcpy(method_, &method, sizeof(M));
    thunk_ = [](void* t, const unsigned char* m, Args... args) {
      M fn;
      std::memcpy(&fn, m, sizeof(M));
      (static_cast<T*>(t)->*fn)(static_cast<Args>(args)...);
    };
  }

  // A static function: Handler(&TweenManager::OnApplicationPaused).
  explicit Handler(void (*fn)(Args...)) {
    std::memcpy(method_, &fn, sizeof(fn));
    thunk_ = [](void*, const unsigned char* m, Args... args) {
      void (*f)(Args...);
      std::memcpy(&f, m, sizeof(f));
      f(static_cast<Args>(args)...);
    };
  }

  // The thunk copies the method out of this handler before it calls it, so the handler may be
  // destroyed or moved by the call itself (an event's list changing during a raise).
  void operator()(Args... args) const {
    if (thunk_) thunk_(target_, method_, static_cast<Args>(args)...);
  }
  explicit operator bool() const { return thunk_ != nullptr; }

  bool operator==(const Handler& o) const {
    return target_ == o.target_ && thunk_ == o.thunk_ && std::memcmp(method_, o.method_, sizeof(method_)) == 0;
  }

  const void* target() const { return target_; }

 private:
  using Thunk = void (*)(void*, const unsigned char*, Args...);
  void* target_ = nullptr;
  Thunk thunk_ = nullptr;
  alignas(void*) unsigned char method_[2 * sizeof(void*)] = {};
};

}  // namespace Orlix
