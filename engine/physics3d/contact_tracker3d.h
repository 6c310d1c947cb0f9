#pragma once
// ContactTracker3D: turns the set of touching collider pairs of each step into contact
// begin/end notifications and delivers them once the step is over.
//
// The world hands it this step's touching pairs (add), then calls finishStep: the pairs are
// compared with the previous step's, the differences become events holding Refs to both
// colliders, and deliver() calls the components. Nothing here allocates once the buffers
// have grown to the largest step seen.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class Application;
class Collider3D;

class ContactTracker3D {
 public:
  // A touching pair of this step; a and b are world slots of the colliders, normal points
  // from b towards a, relativeVelocity is b's velocity minus a's.
  struct Touch {
    int a = -1, b = -1;
    bool trigger = false;
    uint8_t heard = 0;  // bit 0: a heard the begin, bit 1: b did (an end goes only to those)
    Vec3 point{0.f}, normal{0.f}, relativeVelocity{0.f};
  };

  void beginStep() { current_.clear(); }
  void add(Touch t);
  // Compares with the previous step. colliderAt maps a slot to its collider.
  template <class ColliderAt>
  void finishStep(ColliderAt&& colliderAt);
  // Calls the handlers of the events of the last finishStep.
  void deliver(Application& app);

  // A collider leaves the world (disabled, deactivated, destroyed): the other side of each of
  // its touching pairs hears the end now, and the pairs are forgotten. colliderAt as above.
  template <class ColliderAt>
  void endSlot(Application& app, int slot, ColliderAt&& colliderAt);
  // Slots renumbered (old slot -> new slot, -1 for gone).
  void renumber(const std::vector<int>& newSlotOf);

  size_t pairCount() const { return previous_.size(); }
  // The room of its kept lists; it grows only when more pairs touch at once than ever before.
  size_t room() const {
    return current_.capacity() + previous_.capacity() + ends_.capacity() + begins_.capacity() + leaving_.capacity();
  }

 private:
  enum class Kind : uint8_t { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };
  struct Event {
    Kind kind;
    Ref<Collider3D> a, b;
    uint64_t stayA = 0, stayB = 0;  // the colliders' stays in the world when the pair was seen
    Touch touch;  // the pair's slots and, for an end, which sides heard its begin
  };
  static Event makeEvent(Kind kind, Collider3D& a, Collider3D& b, const Touch& t);
  static bool less(const Touch& x, const Touch& y) {
    if (x.a != y.a) return x.a < y.a;
    if (x.b != y.b) return x.b < y.b;
    return x.trigger < y.trigger;
  }
  static bool same(const Touch& x, const Touch& y) { return x.a == y.a && x.b == y.b && x.trigger == y.trigger; }
  void sortCurrent();
  // Hands the event to one side if it is in play to hear it; a side that hears a begin is
  // marked as having heard it at once.
  void deliverSide(Application& app, const Event& e, bool sideA);
  static Kind endOf(const Touch& t) { return t.trigger ? Kind::TriggerExit : Kind::CollisionExit; }
  void deliverLeaving(Application& app);

  std::vector<Touch> current_, previous_;
  std::vector<Event> ends_, begins_, leaving_;
  bool delivering_ = false, endingSlots_ = false;
};

template <class ColliderAt>
void ContactTracker3D::finishStep(ColliderAt&& colliderAt) {
  sortCurrent();
  ends_.clear();
  begins_.clear();
  auto event = [&](const Touch& t, bool begin) {
    Collider3D* a = colliderAt(t.a);
    Collider3D* b = colliderAt(t.b);
    if (!a || !b) return;
    const Kind kind = t.trigger ? (begin ? Kind::TriggerEnter : Kind::TriggerExit)
                                : (begin ? Kind::CollisionEnter : Kind::CollisionExit);
    (begin ? begins_ : ends_).push_back(makeEvent(kind, *a, *b, t));
  };
  size_t i = 0, j = 0;
  while (i < current_.size() || j < previous_.size()) {
    if (j == previous_.size() || (i < current_.size() && less(current_[i], previous_[j]))) {
      event(current_[i++], true);
    } else if (i == current_.size() || less(previous_[j], current_[i])) {
      event(previous_[j++], false);
    } else {
      current_[i++].heard = previous_[j++].heard;  // a going contact keeps who heard its begin
    }
  }
  previous_.swap(current_);
  current_.clear();
}

template <class ColliderAt>
void ContactTracker3D::endSlot(Application& app, int slot, ColliderAt&& colliderAt) {
  for (const Touch& t : previous_) {
    if (t.a != slot && t.b != slot) continue;
    Collider3D* a = colliderAt(t.a);
    Collider3D* b = colliderAt(t.b);
    if (a && b) leaving_.push_back(makeEvent(endOf(t), *a, *b, t));
  }
  std::erase_if(previous_, [slot](const Touch& t) { return t.a == slot || t.b == slot; });
  deliverLeaving(app);
}

}  // namespace engine
