#pragma once
// Handler<Args...>: an event handler as a (target, method) pair, or a plain function. Two
// handlers are equal when they bind the same method to the same target, however they were
// built, so a subscriber can unsubscribe with a fresh handler. Binding, comparing and calling
// allocate nothing; a call through a virtual method reaches the most-derived override.
//
// A handler bound to an engine object (a component) keeps its liveness token: once the
// target is destroyed the handler is dead, and events drop it instead of calling it.

#include <cstring>
#include <type_traits>
#include <utility>

#include "engine/core/ref.h"

namespace Orlix {

// Aligned to a cache line: the fields a call reads (40 bytes) then never straddle two lines,
// which, where the heap happened to place an event's list, made every call markedly slower.
template <class... Args>
class alignas(64) Handler {
 public:
  Handler() = default;

  // A method of an object: Handler(this, &Menu::OnGameStarted).
  template <class T, class M>
  Handler(T* target, M method) : target_(target) {
    if constexpr (std::is_base_of_v<engine::Trackable, T>) {
      life_ = target ? target->lifeToken() : nullptr;
      engine::retain(life_);
      if (life_) alive_ = &life_->alive;
    }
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

  Handler(const Handler& o) : target_(o.target_), thunk_(o.thunk_), alive_(o.alive_), life_(o.life_) {
    engine::retain(life_);
    std::memcpy(method_, o.method_, sizeof(method_));
  }
  Handler(Handler&& o) noexcept
      : target_(o.target_), thunk_(o.thunk_), alive_(std::exchange(o.alive_, &kAlways)), life_(std::exchange(o.life_, nullptr)) {
    std::memcpy(method_, o.method_, sizeof(method_));
  }
  Handler& operator=(Handler o) noexcept {
    std::swap(target_, o.target_);
    std::swap(life_, o.life_);
    std::swap(alive_, o.alive_);
    std::swap(thunk_, o.thunk_);
    unsigned char m[sizeof(method_)];
    std::memcpy(m, method_, sizeof(m));
    std::memcpy(method_, o.method_, sizeof(m));
    std::memcpy(o.method_, m, sizeof(m));
    return *this;
  }
  ~Handler() { engine::release(life_); }

  // False once the engine object it is bound to has been destroyed.
  bool targetAlive() const { return *alive_; }

  // The thunk copies the method out of this handler before it calls it, so the handler may be
  // destroyed or moved by the call itself (an event's list changing during a raise). An empty
  // handler's thunk does nothing.
  void operator()(Args... args) const { thunk_(target_, method_, static_cast<Args>(args)...); }
  explicit operator bool() const { return thunk_ != &Nothing; }

  bool operator==(const Handler& o) const {
    return target_ == o.target_ && thunk_ == o.thunk_ && std::memcmp(method_, o.method_, sizeof(method_)) == 0;
  }

  const void* target() const { return target_; }

 private:
  using Thunk = void (*)(void*, const unsigned char*, Args...);
  static void Nothing(void*, const unsigned char*, Args...) {}
  // What alive_ points at for a target that is no engine object: it never dies.
  static constexpr bool kAlways = true;

  // The fields a call reads come first, together.
  void* target_ = nullptr;
  Thunk thunk_ = &Nothing;
  const bool* alive_ = &kAlways;  // the token's flag, or kAlways
  alignas(void*) unsigned char method_[2 * sizeof(void*)] = {};
  engine::LifeToken* life_ = nullptr;  // held while the handler exists
};

}  // namespace Orlix
