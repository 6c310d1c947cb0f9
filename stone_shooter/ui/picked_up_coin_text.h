#pragma once
// Quarrix::PickedUpCoinText: the pooled popup with a collected coin's value. Taken from its
// pool it grows from nothing, lingers and shrinks away in 0.5 s, then returns itself.

#include <functional>
#include <string>

#include "framework/pool/poolable_element.h"

namespace Quarrix {

class PickedUpCoinText : public Orlix::Pool::PoolableElement {
 public:
  void OnRetrieved() override;
  virtual void Animate(std::function<void()> finishAction);
  // Sets the text of the label on its own object (std::logic_error naming it without one).
  virtual void SetText(const std::string& text);
};

}  // namespace Quarrix
