#include "engine/core/ref.h"

#include <new>

namespace engine {

namespace {

// Freed tokens, linked through their own storage. One list per thread: the engine runs on one,
// and tests may run applications on others. The list is short: it serves the objects that come
// and go every frame, while tokens freed in bulk (a scene unloaded) go back to the heap, so the
// objects made next (a scene loaded) get theirs side by side, as the heap hands them out.
union FreeToken {
  FreeToken* next;
  alignas(LifeToken) unsigned char storage[sizeof(LifeToken)];
};
constexpr int kMaxFreeTokens = 256;
thread_local FreeToken* freeTokens = nullptr;
thread_local int freeCount = 0;
thread_local uint64_t heapTokens = 0;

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
    --freeCount;
    return t;
  }
  ++heapTokens;
  return ::operator new(size < sizeof(FreeToken) ? sizeof(FreeToken) : size);
}

uint64_t LifeToken::madeOnHeap() { return heapTokens; }

void LifeToken::operator delete(void* p) noexcept {
  if (!p) return;
  if (!kKeepFreedTokens || freeCount >= kMaxFreeTokens) {
    ::operator delete(p);
    return;
  }
  auto* t = static_cast<FreeToken*>(p);
  t->next = freeTokens;
  freeTokens = t;
  ++freeCount;
}

}  // namespace engine
