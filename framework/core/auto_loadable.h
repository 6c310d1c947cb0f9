#pragma once
// IAutoLoadable: marks a type with a one-time, process-wide initialisation that the start-up
// (AutoLoader) runs before the first scene opens.

namespace Orlix::Core {

class IAutoLoadable {
 public:
  virtual ~IAutoLoadable() = default;
};

}  // namespace Orlix::Core
