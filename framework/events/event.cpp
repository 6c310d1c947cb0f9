#include "framework/events/event.h"

#include <cstdio>

#include "engine/core/log.h"

namespace Orlix {

namespace {
engine::Log* g_log = nullptr;
}

void IEvent::SetLog(engine::Log* log) { g_log = log; }

void IEvent::ThrowSubscribeException() const {
  const std::string message = "Event duplicate subscription detected: " + name_;
  if (g_log)
    g_log->error(message);
  else
    std::fprintf(stderr, "%s\n", message.c_str());
}

}  // namespace Orlix
