#pragma once
// SequenceStep: one entry of the list Base::Sequence chains: a tween, or a small sequence
// such as Base::Delay (a wait) or Base::OnFinish (a call).

#include <variant>

#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"

namespace Orlix::Core {

class SequenceStep {
 public:
  SequenceStep(engine::tween::Tween tween) : step_(tween) {}           // NOLINT: implicit on purpose
  SequenceStep(engine::tween::Sequence sequence) : step_(sequence) {}  // NOLINT: implicit on purpose

  // Appends this step to the end of `into`.
  void appendTo(engine::tween::Sequence& into) const {
    if (const auto* t = std::get_if<engine::tween::Tween>(&step_))
      into.append(*t);
    else
      into.append(std::get<engine::tween::Sequence>(step_));
  }

 private:
  std::variant<engine::tween::Tween, engine::tween::Sequence> step_;
};

}  // namespace Orlix::Core
