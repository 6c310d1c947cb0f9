#pragma once
// The memory a painter's kept lists hold (vectors and strings kept from frame to frame, whose
// capacity only ever grows), summed: when the sum changes, one of them grew, which is the one
// time it allocates. Painters count such a change as growth of their caches, so a frame that
// grows none allocates nothing.

#include <cstddef>

namespace frontend {

template <class... Lists>
size_t keptBytes(const Lists&... lists) {
  return (size_t{0} + ... + (lists.capacity() * sizeof(typename Lists::value_type)));
}

}  // namespace frontend
