/*
 * Sends each log line first to the console, if its level reaches the threshold, and then to the
 * registered sinks whatever that threshold is. LogCapture is one such sink: it registers itself on
 * construction, files lines by level and unregisters on destruction, so the Log must outlive it.
 */
#include "engine/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace engine {

namespace {

spdlog::logger& consoleLogger() {
  // Built on the first line that passes the console threshold, then reused; spdlog refuses to
  // register a second logger under the same name.
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto l = spdlog::stderr_color_st("arcade");
    l->set_pattern("[%l] %v");
    l->set_level(spdlog::level::trace);  // Log filters; spdlog writes what it is given
    return l;
  }();
  return *logger;
}

spdlog::level::level_enum spdlogLevel(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return spdlog::level::debug;
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error:
    case LogLevel::Off: break;
  }
  return spdlog::level::err;
}

}  // namespace

std::optional<LogLevel> logLevelNamed(std::string_view name) {
  static constexpr std::pair<std::string_view, LogLevel> kNames[] = {{"debug", LogLevel::Debug},
                                                                     {"info", LogLevel::Info},
                                                                     {"warning", LogLevel::Warning},
                                                                     {"error", LogLevel::Error},
                                                                     {"off", LogLevel::Off}};
  for (const auto& [n, level] : kNames)
    if (n == name) return level;
  return std::nullopt;
}

Log::Log() = default;

void Log::write(LogLevel level, std::string_view line) {
  // Off is the highest value, so it would pass every threshold below and index past the four lists
  // of LogCapture.
  if (level == LogLevel::Off) return;  // not a level a line can have
  // The line is passed as an argument, not as the format, so braces in it print as they are. With
  // the threshold at Off, even Error compares lower and nothing is printed.
  if (level >= consoleLevel_) consoleLogger().log(spdlogLevel(level), "{}", line);
  // Index walk: a sink may add or remove sinks; additions are not called for this line.
  const size_t n = sinks_.size();
  // The second bound covers removals: if one of three sinks goes during the walk, it ends at index
  // 2.
  for (size_t i = 0; i < n && i < sinks_.size(); ++i) sinks_[i].sink(level, line);
}

int Log::addSink(Sink sink) {
  sinks_.push_back({nextId_, std::move(sink)});
  return nextId_++;
}

// An unknown id matches nothing and changes nothing.
void Log::removeSink(int id) { std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; }); }

LogCapture::LogCapture(Log& log) : log_(log) {
  id_ = log_.addSink([this](LogLevel level, std::string_view line) {
    // The level is the list index, Debug 0 to Error 3; the text is copied because the view may not
    // outlast the call.
    lines_[static_cast<size_t>(level)].emplace_back(line);
  });
}
LogCapture::~LogCapture() { log_.removeSink(id_); }

bool LogCapture::contains(const std::vector<std::string>& lines, std::string_view part) {
  for (auto& e : lines)
    if (e.find(part) != std::string::npos) return true;
  return false;
}

void LogCapture::clear() {
  for (auto& lines : lines_) lines.clear();
}

}  // namespace engine
