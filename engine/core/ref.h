#pragma once
// Ref<T>: a weak, liveness-checked handle to an engine object (scene object, component,
// transform) that the holder does not own. It tests false once the target is destroyed and
// never reaches freed memory. Single-threaded, like the rest of the engine.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <type_traits>

namespace engine {

// Shared between a target and the Refs that point at it; freed with the last of them. Freed
// tokens are kept for the next ones (objects come and go every frame), so making an object
// costs no heap allocation for its token once the engine has made that many before.
struct LifeToken {
  uint32_t refs = 1;
  bool alive = true;

  static void* operator new(std::size_t size);
  static void operator delete(void* p) noexcept;
  // For benchmarks: how many tokens this thread took from the heap, not from the freed ones;
  // it grows only when more objects are tracked at once than ever before.
  static uint64_t madeOnHeap();
};

inline void retain(LifeToken* t) {
  if (t) ++t->refs;
}
inline void release(LifeToken* t) {
  if (t && --t->refs == 0) delete t;
}

// Thrown when code follows a Ref whose target is gone.
struct DeadReference : std::logic_error {
  using std::logic_error::logic_error;
};

// Base of everything a Ref may point at. Owns one LifeToken, killed in the destructor.
class Trackable {
 public:
  // A token that cannot be had ends the program: nothing can be tracked without one.
  Trackable() noexcept : token_(new LifeToken) {}
  Trackable(const Trackable&) = delete;
  Trackable& operator=(const Trackable&) = delete;
  virtual ~Trackable() {
    token_->alive = false;
    release(token_);
  }
  LifeToken* lifeToken() const { return token_; }
  // Marks the target dead before its destructor runs (used while tearing objects down).
  void markDead() { token_->alive = false; }
  bool isAlive() const { return token_->alive; }
  // A dead target that is used again (an object pool's) comes back as a new target: the Refs
  // that named its old life stay dead. Its token is reused when nothing else holds it.
  void renewLife() {
    if (token_->alive) return;
    if (token_->refs == 1) {
      token_->alive = true;
      return;
    }
    release(token_);
    token_ = new LifeToken;
  }

 private:
  LifeToken* token_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  // Any T with lifeToken(): components, scene objects, transforms (which share their object's).
  Ref(T* p) : ptr_(p), tok_(p ? p->lifeToken() : nullptr) { retain(tok_); }
  Ref(T& p) : Ref(&p) {}
  Ref(T* p, LifeToken* tok) : ptr_(p), tok_(p ? tok : nullptr) { retain(tok_); }
  Ref(const Ref& o) : ptr_(o.ptr_), tok_(o.tok_) { retain(tok_); }
  Ref(Ref&& o) noexcept : ptr_(o.ptr_), tok_(o.tok_) {
    o.ptr_ = nullptr;
    o.tok_ = nullptr;
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : ptr_(o.rawUnchecked()), tok_(o.token()) {
    retain(tok_);
  }
  Ref& operator=(const Ref& o) {
    if (this != &o) {
      retain(o.tok_);
      release(tok_);
      ptr_ = o.ptr_;
      tok_ = o.tok_;
    }
    return *this;
  }
  Ref& operator=(Ref&& o) noexcept {
    if (this != &o) {
      release(tok_);
      ptr_ = o.ptr_;
      tok_ = o.tok_;
      o.ptr_ = nullptr;
      o.tok_ = nullptr;
    }
    return *this;
  }
  ~Ref() { release(tok_); }

  bool alive() const { return tok_ && tok_->alive; }
  explicit operator bool() const { return alive(); }
  // The target, or nullptr when it is gone.
  T* get() const { return alive() ? ptr_ : nullptr; }
  // The target; throws DeadReference when it is gone.
  T& operator*() const { return *checked(); }
  T* operator->() const { return checked(); }

  void reset() { *this = Ref(); }

  // A Ref of another type to the same target when it is one (dynamic_cast), else empty.
  template <class U>
  Ref<U> as() const {
    if (!alive()) return {};
    U* u = dynamic_cast<U*>(ptr_);
    return u ? Ref<U>(u, tok_) : Ref<U>();
  }

  // Identity: two Refs are equal when they name the same target (dead or alive).
  template <class U>
  bool operator==(const Ref<U>& o) const {
    return tok_ == o.token() && static_cast<const void*>(ptr_) == static_cast<const void*>(o.rawUnchecked());
  }
  bool operator==(std::nullptr_t) const { return !alive(); }

  // For the engine's own bookkeeping: the pointer without the liveness check.
  T* rawUnchecked() const { return ptr_; }
  LifeToken* token() const { return tok_; }

 private:
  T* checked() const {
    if (!alive()) throw DeadReference("reference to a destroyed object");
    return ptr_;
  }
  T* ptr_ = nullptr;
  LifeToken* tok_ = nullptr;
};

}  // namespace engine
