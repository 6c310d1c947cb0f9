#pragma once
// Named events of the stone shooter. An event keeps its handlers in subscription order and
// calls them newest first, walking the live list by index: a handler subscribed during a call
// first runs at the next call; a handler removed during a call that has not run yet does not
// run; every other handler runs exactly once, whichever handlers a call removes (the walk's
// index follows removals below it, also across nested calls of the same event). Call
// allocates nothing. A failing handler ends the call at once (the exception goes to the
// raiser).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/events/handler.h"

namespace engine {
class Application;
}

namespace Orlix {

class IEvent {
 public:
  const std::string& name() const { return name_; }
  virtual ~IEvent() = default;

  // The application whose error log hears of duplicate subscriptions and dropped handlers;
  // bound by the start-up (stderr until then, and after the application ends).
  static void Bind(engine::Application& app);
  static void Unbind();

 protected:
  explicit IEvent(std::string name) : name_(std::move(name)) {}
  // Logs "Event duplicate subscription detected: <name>" as an error and goes on.
  void ThrowSubscribeException() const;
  // Logs that a handler of a destroyed object was dropped.
  void ReportDeadHandler() const;

 private:
  std::string name_;
};

template <class... Args>
class Event : public IEvent {
 public:
  using HandlerType = Handler<Args...>;

  explicit Event(std::string name) : IEvent(std::move(name)) { subscribers_.reserve(8); }

  // Subscribes (a duplicate is reported, then added anyway) and returns this event.
  Event& operator+(const HandlerType& h) {
    DoubleSubscriptionCheck(h);
    subscribers_.push_back(h);
    ++edits_;
    return *this;
  }
  Event& operator+=(const HandlerType& h) { return *this + h; }
  // Removes the first equal handler, if any, and returns this event.
  Event& operator-(const HandlerType& h) {
    for (size_t k = 0; k < subscribers_.size(); ++k)
      if (subscribers_[k] == h) {
        subscribers_.erase(subscribers_.begin() + static_cast<std::ptrdiff_t>(k));
        ++edits_;
        // Entries above k moved down one: walks past k follow them.
        for (Walk* w = walks_; w; w = w->outer)
          if (k < w->index) --w->index;
        break;
      }
    return *this;
  }
  Event& operator-=(const HandlerType& h) { return *this - h; }

  void Call(Args... args) {
    Walk walk{subscribers_.size(), walks_};
    walks_ = &walk;
    struct Unlink {
      Event& e;
      Walk& w;
      ~Unlink() { e.walks_ = w.outer; }
    } unlink{*this, walk};
    // The walk runs on local copies of its position and of the list, taken again only after
    // the list changed (edits_ moved): a removal moves walk.index, an addition may move the
    // entries. walk.index holds the position of the handler running, for removals to follow.
    uint64_t seen = edits_;
    const HandlerType* list = subscribers_.data();
    size_t size = subscribers_.size();
    size_t i = walk.index;  // one past the handler to run next
    while (i > 0) {
      --i;
      walk.index = i;
      if (!list[i].targetAlive()) [[unlikely]] {
        DropDead(i);
      } else {
        // Called in place: a handler reads its binding before it runs, so the list may change
        // (even reallocate) during the call.
        list[i](static_cast<Args>(args)...);
      }
      if (edits_ != seen) [[unlikely]] {
        seen = edits_;
        list = subscribers_.data();
        size = subscribers_.size();
        // Removals keep walk.index at most the list's size (the handler running and those
        // above it may be gone), so the next handler is always within the list.
        i = std::min(walk.index, size);
      }
    }
  }

  const std::vector<HandlerType>& subscribers() const { return subscribers_; }

 private:
  // Reports and removes the handler at k, whose object is gone.
  [[gnu::noinline]] void DropDead(size_t k) {
    ReportDeadHandler();
    *this - HandlerType(subscribers_[k]);
  }

  void DoubleSubscriptionCheck(const HandlerType& h) const {
    for (const HandlerType& s : subscribers_)
      if (s == h) {
        ThrowSubscribeException();
        return;
      }
  }

  struct Walk {
    size_t index;
    Walk* outer;
  };
  std::vector<HandlerType> subscribers_;
  uint64_t edits_ = 0;     // additions and removals so far
  Walk* walks_ = nullptr;  // the calls in progress, innermost first
};

}  // namespace Orlix
