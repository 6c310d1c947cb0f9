#pragma once
// PoolableElement: base of the components that live in an object pool. A pool hands the
// element out (Subscribe, then OnRetrieved, while active) and takes it back (Unsubscribe,
// then OnReturned, before it is deactivated); elements are reused, never destroyed.

#include "framework/core/base.h"

namespace Orlix::Pool {

class PoolableElement : public Core::Base {
 public:
  // The element subscribes to its events while it is out.
  virtual void Subscribe() {}
  virtual void Unsubscribe() {}
  virtual void OnRetrieved() {}
  virtual void OnReturned() {}
};

}  // namespace Orlix::Pool
