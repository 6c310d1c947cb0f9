#pragma once
// The engine's log: debug lines of game code, information, warnings and errors (the exception
// log). Every line goes to every sink; the console sink writes the lines at or above its level
// to stderr, tests add capturing sinks.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// In order of severity. Off is only a console threshold: no line has it.
enum class LogLevel { Debug, Info, Warning, Error, Off };

// "debug", "info", "warning", "error", "off"; nothing for any other name.
std::optional<LogLevel> logLevelNamed(std::string_view name);

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  // The console shows warnings and errors unless told otherwise: a player's terminal is not the
  // place for game code's debug lines.
  static constexpr LogLevel kDefaultConsoleLevel = LogLevel::Warning;

  Log();  // starts with the console sink
  void debug(std::string_view line) { write(LogLevel::Debug, line); }
  void info(std::string_view line) { write(LogLevel::Info, line); }
  void warning(std::string_view line) { write(LogLevel::Warning, line); }
  void error(std::string_view line) { write(LogLevel::Error, line); }
  void write(LogLevel level, std::string_view line);

  // Adds a sink; returns its id for removeSink. Sinks hear every level.
  int addSink(Sink sink);
  void removeSink(int id);
  // The least severe level the console shows (Off: none).
  void setConsoleLevel(LogLevel level) { consoleLevel_ = level; }
  LogLevel consoleLevel() const { return consoleLevel_; }
  // Drops the console sink (tests and headless reports that keep stdout clean), or brings it
  // back at the default level.
  void setConsole(bool on) { consoleLevel_ = on ? kDefaultConsoleLevel : LogLevel::Off; }
  bool console() const { return consoleLevel_ != LogLevel::Off; }

 private:
  struct Entry {
    int id;
    Sink sink;
  };
  std::vector<Entry> sinks_;
  int nextId_ = 1;
  LogLevel consoleLevel_ = kDefaultConsoleLevel;
};

// A sink that keeps every line, for tests.
class LogCapture {
 public:
  explicit LogCapture(Log& log);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& debugs() const { return lines_[0]; }
  const std::vector<std::string>& infos() const { return lines_[1]; }
  const std::vector<std::string>& warnings() const { return lines_[2]; }
  const std::vector<std::string>& errors() const { return lines_[3]; }
  bool containsDebug(std::string_view part) const { return contains(debugs(), part); }
  bool containsInfo(std::string_view part) const { return contains(infos(), part); }
  bool containsWarning(std::string_view part) const { return contains(warnings(), part); }
  bool containsError(std::string_view part) const { return contains(errors(), part); }
  void clear();

 private:
  static bool contains(const std::vector<std::string>& lines, std::string_view part);

  Log& log_;
  int id_;
  std::vector<std::string> lines_[4];  // by level, Debug to Error
};

}  // namespace engine
