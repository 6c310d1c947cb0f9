#pragma once
// The engine's log: debug lines (game code's chatter, off the console unless asked for),
// information, and errors (the exception log). Lines go to every sink; the default sink writes
// to stderr, tests add capturing sinks.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Error };

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  Log();  // starts with the console sink
  void debug(std::string_view line);
  void info(std::string_view line);
  void error(std::string_view line);
  void write(LogLevel level, std::string_view line);

  // Adds a sink; returns its id for removeSink.
  int addSink(Sink sink);
  void removeSink(int id);
  // Drops the console sink (tests and headless reports that keep stdout clean).
  void setConsole(bool on) { console_ = on; }
  bool console() const { return console_; }
  // The lowest level the console shows (Info by default: debug lines stay off it).
  void setConsoleLevel(LogLevel level) { consoleLevel_ = level; }
  LogLevel consoleLevel() const { return consoleLevel_; }

 private:
  struct Entry {
    int id;
    Sink sink;
  };
  std::vector<Entry> sinks_;
  int nextId_ = 1;
  bool console_ = true;
  LogLevel consoleLevel_ = LogLevel::Info;
};

// A sink that keeps every line, for tests.
class LogCapture {
 public:
  explicit LogCapture(Log& log);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& debugs() const { return debugs_; }
  const std::vector<std::string>& infos() const { return infos_; }
  const std::vector<std::string>& errors() const { return errors_; }
  bool containsError(std::string_view part) const;
  bool containsInfo(std::string_view part) const;
  void clear();

 private:
  Log& log_;
  int id_;
  std::vector<std::string> debugs_, infos_, errors_;
};

}  // namespace engine
