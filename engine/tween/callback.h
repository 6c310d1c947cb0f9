#pragma once
// Callback: a move-only void() callable for tween and sequence events. Callables of up to
// kInlineSize bytes (a lambda capturing a few pointers or a Ref, a std::function) are stored
// in place, so attaching one allocates nothing; larger ones go to the heap.

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine::tween {

class Callback {
 public:
  static constexpr std::size_t kInlineSize = 48;

  Callback() = default;
  Callback(std::nullptr_t) {}
  template <class F, class D = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<D, Callback> && std::is_invocable_v<D&>>>
  Callback(F&& f) {  // NOLINT: implicit on purpose, so lambdas pass straight in
    if constexpr (kFitsInline<D>) {
      ::new (static_cast<void*>(buf_)) D(std::forward<F>(f));
      call_ = [](void* p) { (*std::launder(static_cast<D*>(p)))(); };
      manage_ = [](void* self, void* from) {
        if (from) {
          ::new (self) D(std::move(*std::launder(static_cast<D*>(from))));
          std::launder(static_cast<D*>(from))->~D();
        } else {
          std::launder(static_cast<D*>(self))->~D();
        }
      };
    } else {
      D* heap = new D(std::forward<F>(f));
      ::new (static_cast<void*>(buf_)) D*(heap);
      call_ = [](void* p) { (**std::launder(static_cast<D**>(p)))(); };
      manage_ = [](void* self, void* from) {
        if (from) {
          ::new (self) D*(*std::launder(static_cast<D**>(from)));
        } else {
          delete *std::launder(static_cast<D**>(self));
        }
      };
    }
  }

  Callback(Callback&& o) noexcept { take(o); }
  Callback& operator=(Callback&& o) noexcept {
    if (this != &o) {
      reset();
      take(o);
    }
    return *this;
  }
  Callback(const Callback&) = delete;
  Callback& operator=(const Callback&) = delete;
  ~Callback() { reset(); }

  explicit operator bool() const { return call_ != nullptr; }
  void operator()() {
    if (call_) call_(buf_);
  }
  void reset() {
    if (manage_) manage_(buf_, nullptr);
    call_ = nullptr;
    manage_ = nullptr;
  }

 private:
  template <class D>
  static constexpr bool kFitsInline = sizeof(D) <= kInlineSize && alignof(D) <= alignof(std::max_align_t) &&
                                      std::is_nothrow_move_constructible_v<D>;

  void take(Callback& o) noexcept {
    if (o.manage_) o.manage_(buf_, o.buf_);
    call_ = o.call_;
    manage_ = o.manage_;
    o.call_ = nullptr;
    o.manage_ = nullptr;
  }

  alignas(std::max_align_t) unsigned char buf_[kInlineSize];
  void (*call_)(void*) = nullptr;
  void (*manage_)(void* self, void* from) = nullptr;  // from == nullptr: destroy self
};

}  // namespace engine::tween
