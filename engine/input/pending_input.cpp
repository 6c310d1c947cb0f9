#include "engine/input/pending_input.h"

namespace engine {

void PendingInput::push(const PendingEvent& event) {
  auto it = std::lower_bound(lanes_.begin(), lanes_.end(), event.id, [](const Lane& l, int id) { return l.id < id; });
  if (it == lanes_.end() || it->id != event.id) it = lanes_.insert(it, Lane{event.id, {}, 0});
  it->events.push_back({event, next_++});
  ++size_;
}

void PendingInput::dropTaken(Lane& lane) {
  if (lane.head == lane.events.size()) {
    lane.events.clear();
    lane.head = 0;
  } else if (lane.head >= 64 && lane.head * 2 >= lane.events.size()) {
    // The taken half goes at once: each waiting event is moved a bounded number of times.
    lane.events.erase(lane.events.begin(), lane.events.begin() + static_cast<std::ptrdiff_t>(lane.head));
    lane.head = 0;
  }
}

}  // namespace engine
