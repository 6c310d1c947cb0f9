#include "engine/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace engine {

namespace {
spdlog::logger& consoleLogger() {
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto l = spdlog::stderr_color_st("arcade");
    l->set_pattern("[%l] %v");
    l->set_level(spdlog::level::trace);  // the Log decides what reaches the console
    return l;
  }();
  return *logger;
}
}  // namespace

Log::Log() = default;

void Log::debug(std::string_view line) { write(LogLevel::Debug, line); }
void Log::info(std::string_view line) { write(LogLevel::Info, line); }
void Log::error(std::string_view line) { write(LogLevel::Error, line); }

void Log::write(LogLevel level, std::string_view line) {
  if (console_ && level >= consoleLevel_) {
    switch (level) {
      case LogLevel::Debug: consoleLogger().debug("{}", line); break;
      case LogLevel::Info: consoleLogger().info("{}", line); break;
      case LogLevel::Error: consoleLogger().error("{}", line); break;
    }
  }
  // Index walk: a sink may add or remove sinks; additions are not called for this line.
  const size_t n = sinks_.size();
  for (size_t i = 0; i < n && i < sinks_.size(); ++i) sinks_[i].sink(level, line);
}

int Log::addSink(Sink sink) {
  sinks_.push_back({nextId_, std::move(sink)});
  return nextId_++;
}

void Log::removeSink(int id) { std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; }); }

LogCapture::LogCapture(Log& log) : log_(log) {
  id_ = log_.addSink([this](LogLevel level, std::string_view line) {
    (level == LogLevel::Debug ? debugs_ : level == LogLevel::Info ? infos_ : errors_).emplace_back(line);
  });
}
LogCapture::~LogCapture() { log_.removeSink(id_); }

bool LogCapture::containsError(std::string_view part) const {
  for (auto& e : errors_)
    if (e.find(part) != std::string::npos) return true;
  return false;
}
bool LogCapture::containsInfo(std::string_view part) const {
  for (auto& e : infos_)
    if (e.find(part) != std::string::npos) return true;
  return false;
}
void LogCapture::clear() {
  debugs_.clear();
  infos_.clear();
  errors_.clear();
}

}  // namespace engine
