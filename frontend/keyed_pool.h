#pragma once
// KeyedPool<T>: entries found by a hash of their key, whose memory is reused once they are let
// go. An entry let go keeps its members (and their reserved memory), and the next entry added
// takes it over, so a cache whose keys come and go (labels whose text changes every frame)
// stops allocating once the pool has grown to the most entries it holds at a time. The owner
// keeps each entry's key in the entry and compares it; the pool only stores the hash.
//
// Entries stay where they are when others are added (they live in a deque).

#include <cstdint>
#include <deque>
#include <vector>

namespace frontend {

template <class T>
class KeyedPool {
 public:
  // The live entry with this hash for which `matches(entry)` holds, or null.
  template <class Match>
  T* find(uint64_t hash, Match matches) {
    if (buckets_.empty()) return nullptr;
    for (size_t i = hash & mask(); buckets_[i] >= 0; i = (i + 1) & mask()) {
      Slot& s = slots_[static_cast<size_t>(buckets_[i])];
      if (s.hash == hash && matches(s.value)) return &s.value;
    }
    return nullptr;
  }

  // A live entry for `hash`: one let go before when there is one, as it was left.
  T& add(uint64_t hash) {
    size_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = slots_.size();
      slots_.emplace_back();
      free_.reserve(slots_.size());
    }
    Slot& s = slots_[index];
    s.hash = hash;
    s.live = true;
    ++live_;
    if (2 * live_ > buckets_.size()) rebuild(buckets_.empty() ? 64 : 2 * buckets_.size());
    else insert(index);
    return s.value;
  }

  // Lets go of every live entry for which `drop(entry)` holds.
  template <class Drop>
  void dropIf(Drop drop) {
    bool dropped = false;
    for (size_t i = 0; i < slots_.size(); ++i) {
      Slot& s = slots_[i];
      if (!s.live || !drop(s.value)) continue;
      s.live = false;
      free_.push_back(i);
      --live_;
      dropped = true;
    }
    if (dropped) rebuild(buckets_.size());
  }

  size_t size() const { return live_; }
  // Entries made so far, live or let go: the pool's growth.
  size_t made() const { return slots_.size(); }

 private:
  struct Slot {
    T value{};
    uint64_t hash = 0;
    bool live = false;
  };
  size_t mask() const { return buckets_.size() - 1; }
  void insert(size_t index) {
    size_t i = slots_[index].hash & mask();
    while (buckets_[i] >= 0) i = (i + 1) & mask();
    buckets_[i] = static_cast<int32_t>(index);
  }
  void rebuild(size_t buckets) {
    buckets_.assign(buckets, -1);
    for (size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].live) insert(i);
  }

  std::deque<Slot> slots_;
  std::vector<size_t> free_;
  std::vector<int32_t> buckets_;  // slot indices by hash, open addressing; -1 empty
  size_t live_ = 0;
};

}  // namespace frontend
