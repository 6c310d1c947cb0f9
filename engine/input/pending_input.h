#pragma once
// PendingInput: what was injected into the input and not yet seen by a frame. A frame sees, of
// each touch id (and of the mouse), the events up to and including the first that lands or
// lifts it; the rest wait for later frames. So each source has its own lane, oldest first, and
// the events a frame takes come out in the order they were injected across lanes.
//
// Taking costs nothing when nothing waits, and otherwise grows with the lanes that hold events
// and the events taken, never with what waits behind them: a hundred thousand taps of one
// finger injected at once play out one change a frame without being looked at again each frame.
// Lanes keep their room once emptied, so steady play allocates nothing.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct PendingEvent {
  enum class Kind { Press, Move, Release, Cancel, Mouse };
  Kind kind = Kind::Move;
  int id = 0;  // the touch id, or the mouse's pointer id
  Vec2 position{0.f};
  bool down = false;  // the mouse's button
};

class PendingInput {
 public:
  void push(const PendingEvent& event);
  // Events waiting, over all lanes.
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // Appends to `due`, in injection order, each lane's events up to and including the first one
  // `ends` says changes its source (a landing, a lift, a button change). `ends` is asked before
  // anything is applied, oldest first within a lane.
  template <class Ends>
  void takeFrame(std::vector<PendingEvent>& due, Ends&& ends);

 private:
  struct Queued {
    PendingEvent event;
    uint64_t order;
  };
  struct Lane {
    int id;
    std::vector<Queued> events;
    size_t head = 0;  // events before it were taken
  };
  void dropTaken(Lane& lane);

  std::vector<Lane> lanes_;  // by id
  std::vector<Queued> taken_;
  size_t size_ = 0;
  uint64_t next_ = 0;
};

template <class Ends>
void PendingInput::takeFrame(std::vector<PendingEvent>& due, Ends&& ends) {
  if (size_ == 0) return;
  taken_.clear();
  size_t lanesTaken = 0;
  for (Lane& lane : lanes_) {
    if (lane.head == lane.events.size()) continue;
    ++lanesTaken;
    while (lane.head < lane.events.size()) {
      const Queued& q = lane.events[lane.head++];
      taken_.push_back(q);
      if (ends(q.event)) break;
    }
    dropTaken(lane);
  }
  size_ -= taken_.size();
  // Each lane's run is in order already; only events of several sources need interleaving.
  if (lanesTaken > 1) std::sort(taken_.begin(), taken_.end(), [](const Queued& a, const Queued& b) { return a.order < b.order; });
  for (const Queued& q : taken_) due.push_back(q.event);
}

}  // namespace engine
