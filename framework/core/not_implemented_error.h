#pragma once
// The error of an operation that has no meaning for the object it is asked of, such as the z
// position of a user-interface rectangle.

#include <stdexcept>
#include <string>

namespace Orlix::Core {

struct NotImplementedError : std::logic_error {
  using std::logic_error::logic_error;
};

}  // namespace Orlix::Core
