/*
 * Sends the event system's error messages to the bound application's log, or to stderr while none
 * is bound.
 */
#include "framework/events/event.h"

#include <cstdio>

#include "engine/core/app_binding.h"

namespace Orlix {

namespace {
using LogOf = engine::AppBinding<IEvent>;

void report(const std::string& message) {
  if (engine::Application* app = LogOf::get())
    app->log().error(message);
  else
    std::fprintf(stderr, "%s\n", message.c_str());
}
}  // namespace

void IEvent::Bind(engine::Application& app) { LogOf::bind(app); }
void IEvent::Unbind() { LogOf::unbind(); }

// Only logs and returns, despite its name, so the subscribing operator goes on to add the
// duplicate.
void IEvent::ThrowSubscribeException() const { report("Event duplicate subscription detected: " + name_); }

void IEvent::ReportDeadHandler() const {
  report("Event " + name_ + ": a handler of a destroyed object was still subscribed; it is dropped");
}

}  // namespace Orlix
