#include "engine/core/ref.h"

#include <new>

namespace engine {

namespace {

// Freed tokens, linked through their own storage. One list per thread: the engine runs on one,
// and tests may run applications on others.
union FreeToken {
  FreeToken* next;
  alignas(LifeToken) unsigned char storage[sizeof(LifeToken)];
};
thread_local FreeToken* freeTokens = nullptr;

// Under a sanitizer every token is its own allocation, so a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepFreedTokens = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kKeepFreedTokens = false;
#else
constexpr bool kKeepFreedTokens = true;
#endif
#else
constexpr bool kKeepFreedTokens = true;
#endif

}  // namespace

void* LifeToken::operator new(std::size_t size) {
  if (kKeepFreedTokens && size == sizeof(LifeToken) && freeTokens) {
    FreeToken* t = freeTokens;
    freeTokens = t->next;
    return t;
  }
  return ::operator new(size < sizeof(FreeToken) ? sizeof(FreeToken) : size);
}

void LifeToken::operator delete(void* p) noexcept {
  if (!p) return;
  if (!kKeepFreedTokens) {
    ::operator delete(p);
    return;
  }
  auto* t = static_cast<FreeToken*>(p);
  t->next = freeTokens;
  freeTokens = t;
}

}  // namespace engine
