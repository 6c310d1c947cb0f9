/*
 * Turns an input script file into checked events and writes such events back as JSON. Reading goes
 * through a Reader made for one file: it takes in the bytes, parses them, then checks the entries
 * in order, each against the frame of the entry before it and the fingers held down so far. The
 * first broken rule ends the reading with an InputScriptError, so a caller gets a whole script or
 * none. Writing does no such checks; both directions share the same name tables, so a phase or
 * window change is spelled alike in each.
 */
#include "apps/input_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/assets/json_document.h"
#include "engine/input/screen.h"
#include "engine/store/settings_path.h"

namespace arcade {

namespace {

using nlohmann::json;
using Phase = ScriptEvent::Phase;
using WindowChange = ScriptEvent::WindowChange;

// Far below 2^53, so a double holds every frame number up to it exactly and the range check in
// Reader::integer loses nothing.
constexpr int64_t kMaxFrame = 1'000'000'000;
constexpr int kMaxSide = 16384;
constexpr int kMaxFinger = 1000;

const std::map<std::string, Phase> kPhases = {{"down", Phase::Down}, {"move", Phase::Move}, {"up", Phase::Up}, {"cancel", Phase::Cancel}};
const std::map<std::string, WindowChange> kWindowChanges = {{"focus-lost", WindowChange::FocusLost},
                                                             {"focus-gained", WindowChange::FocusGained},
                                                             {"minimised", WindowChange::Minimised},
                                                             {"restored", WindowChange::Restored}};
const std::set<std::string> kKeys = {"back"};
// Reader::event refuses any field not listed here, so a new one must be added here as well as read
// there.
constexpr std::array<std::string_view, 8> kEventFields = {"frame", "finger", "phase", "x", "y", "key", "window", "screen"};

// Messages quote at most this many bytes of a text from the file.
constexpr size_t kQuoted = 40;

// How many bytes of text a quote of at most `limit` bytes takes, cut where a character starts.
size_t fitting(const std::string& text, size_t limit) {
  // UTF-8 continuation bytes have the form 10xxxxxx, and the cut steps back past them. With a
  // limit of 40 and a three-byte character at bytes 39 to 41, byte 40 is a continuation byte, so
  // the cut moves to 39 and the whole character is left out.
  if (text.size() <= limit) return text.size();
  size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

// The start of text, with "..." when it was cut.
std::string prefix(const std::string& text, size_t limit) {
  const size_t n = fitting(text, limit);
  return n == text.size() ? text : text.substr(0, n) + "...";
}

// A value of the file as a message shows it: a short text or number as written, a long text
// by its start, a list or object by what it is.
std::string shown(const json& j) {
  if (j.is_string()) {
    const std::string& text = j.get_ref<const std::string&>();
    const size_t n = fitting(text, kQuoted);
    // dump() adds the quotes and escapes, and throws on a broken UTF-8 sequence, which is why the
    // text is cut on a character boundary first.
    return json(text.substr(0, n)).dump() + (n < text.size() ? "..." : "");
  }
  if (j.is_array()) return "a list";
  if (j.is_object()) return "an object";
  return j.dump();
}

// Looks a name up by its value, the reverse of Reader::choice. A value missing from the table
// gives "?", which the reader would refuse.
template <class Map, class Value>
std::string nameOf(const Map& names, Value v) {
  for (const auto& [name, value] : names)
    if (value == v) return name;
  return "?";
}

// Parses and checks one file. The set of fingers that are down carries over from event to event,
// so the entries must be checked in file order and a Reader serves for a single call of script().
class Reader {
 public:
  explicit Reader(std::filesystem::path file) : file_(std::move(file)) {}

  // Marked noreturn, so functions that return a value, such as choice, can end in a call to it. An
  // empty where leaves that part out of the message.
  [[noreturn]] void fail(const std::string& where, const std::string& why) const {
    throw InputScriptError(file_.string() + ": " + (where.empty() ? "" : where + ": ") + why);
  }

  // Accepts a float with no fraction as well: 12.0 gives 12, while 12.5 is refused. The range is
  // checked on the double before the cast, since casting a double that does not fit the integer
  // type is undefined.
  int64_t integer(const json& j, const std::string& where, int64_t lo, int64_t hi) const {
    if (!j.is_number_integer() && !(j.is_number_float() && std::isfinite(j.get<double>()) && j.get<double>() == std::floor(j.get<double>())))
      fail(where, "is not a whole number");
    const double v = j.get<double>();
    if (v < static_cast<double>(lo) || v > static_cast<double>(hi))
      fail(where, "is " + shown(j) + ", outside " + std::to_string(lo) + " to " + std::to_string(hi));
    return static_cast<int64_t>(v);
  }

  float number(const json& j, const std::string& where) const {
    if (!j.is_number() || !std::isfinite(j.get<double>()) || std::abs(j.get<double>()) > 1e7) fail(where, "is not a finite number of pixels");
    return j.get<float>();
  }

  std::pair<int, int> size(const json& j, const std::string& where) const {
    if (!j.is_array() || j.size() != 2) fail(where, "is not [width, height]");
    return {static_cast<int>(integer(j[0], where + "[0]", 1, kMaxSide)), static_cast<int>(integer(j[1], where + "[1]", 1, kMaxSide))};
  }

  template <class Map>
  auto choice(const json& j, const std::string& where, const Map& names) const {
    if (j.is_string())
      if (auto it = names.find(j.get<std::string>()); it != names.end()) return it->second;
    // The message lists the accepted names in the map's sorted order: cancel, down, move, up for
    // the phases.
    std::string known;
    for (const auto& [name, value] : names) known += (known.empty() ? "" : ", ") + name;
    fail(where, "is " + shown(j) + ", not one of " + known);
  }

  ScriptEvent event(const json& e, const std::string& where, int64_t previousFrame) {
    if (!e.is_object()) fail(where, "is not an object");
    for (const auto& [key, value] : e.items())
      if (std::find(kEventFields.begin(), kEventFields.end(), key) == kEventFields.end())
        fail(where, "has an unknown field " + shown(key));
    // Indexing a const json with a missing key is not allowed, so each field is tested with
    // contains before it is read.
    if (!e.contains("frame")) fail(where, "has no \"frame\"");
    ScriptEvent ev;
    ev.frame = integer(e["frame"], where + ".frame", 0, kMaxFrame);
    // Equal frames pass: several events may come before the same frame, and they keep their order
    // in the file.
    if (ev.frame < previousFrame)
      fail(where + ".frame", "is " + std::to_string(ev.frame) + ", before the frame of the entry before it (" + std::to_string(previousFrame) + ")");
    // Counting the four marker fields catches both an entry with none and one that mixes two, such
    // as a finger with a key.
    const int kinds = static_cast<int>(e.contains("finger")) + static_cast<int>(e.contains("key")) + static_cast<int>(e.contains("window")) +
                      static_cast<int>(e.contains("screen"));
    if (kinds != 1) fail(where, "needs exactly one of \"finger\", \"key\", \"window\" or \"screen\"");
    const bool touch = e.contains("finger");
    // The field list above accepts these names for any entry, so a stray one on a key, window or
    // screen event has to be caught here.
    if (!touch)
      for (const char* field : {"phase", "x", "y"})
        if (e.contains(field)) fail(where, std::string("has \"") + field + "\" but no \"finger\"");

    if (e.contains("key")) {
      ev.kind = ScriptEvent::Kind::Key;
      if (!e["key"].is_string() || !kKeys.count(e["key"].get<std::string>())) fail(where + ".key", "is " + shown(e["key"]) + ", not \"back\"");
      ev.key = e["key"].get<std::string>();
      return ev;
    }
    if (e.contains("window")) {
      ev.kind = ScriptEvent::Kind::Window;
      ev.window = choice(e["window"], where + ".window", kWindowChanges);
      return ev;
    }
    if (e.contains("screen")) {
      ev.kind = ScriptEvent::Kind::Screen;
      std::tie(ev.width, ev.height) = size(e["screen"], where + ".screen");
      return ev;
    }

    ev.kind = ScriptEvent::Kind::Touch;
    ev.finger = static_cast<int>(integer(e["finger"], where + ".finger", 0, kMaxFinger));
    if (!e.contains("phase")) fail(where, "has no \"phase\"");
    ev.phase = choice(e["phase"], where + ".phase", kPhases);
    const bool hasX = e.contains("x"), hasY = e.contains("y");
    // A lone coordinate is refused for every phase, so from here on hasX stands for the whole
    // position.
    if (hasX != hasY) fail(where, "has only one of \"x\" and \"y\"");
    if (hasX) {
      if (ev.phase == Phase::Cancel) fail(where, "a cancelled touch has no position");
      ev.position = engine::Vec2(number(e["x"], where + ".x"), number(e["y"], where + ".y"));
    } else if (ev.phase == Phase::Down || ev.phase == Phase::Move) {
      fail(where, "a finger " + std::string(ev.phase == Phase::Down ? "going down" : "moving") + " needs \"x\" and \"y\"");
    }
    // Finger state is compared before it is changed. Down, up, down for one finger passes; down,
    // down fails at the second, and so does a move after the up.
    const bool down = fingersDown_.count(ev.finger) > 0;
    if (ev.phase == Phase::Down && down) fail(where, "finger " + std::to_string(ev.finger) + " goes down but is down already");
    if (ev.phase != Phase::Down && !down) {
      const char* verb = ev.phase == Phase::Move ? "moves" : ev.phase == Phase::Up ? "goes up" : "is cancelled";
      fail(where, "finger " + std::to_string(ev.finger) + " " + verb + " but is not down");
    }
    // Up and cancel both free the finger for a later down; a move leaves the set as it is.
    if (ev.phase == Phase::Down)
      fingersDown_.insert(ev.finger);
    else if (ev.phase != Phase::Move)
      fingersDown_.erase(ev.finger);
    return ev;
  }

  // The whole file. Only a regular file is read: a FIFO, a device or a folder is refused before
  // anything waits on it.
  std::string bytes() const {
    // O_NONBLOCK lets the open of a FIFO return at once instead of waiting for a writer, so the
    // type check below gets its turn. O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) fail("", std::string("cannot be opened: ") + std::strerror(errno));
    // Closes the descriptor on every way out, including the exceptions thrown by fail.
    struct Closer {
      int fd;
      ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Asks the open descriptor, not the path, so the answer is about the very file that will be
    // read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      const std::string there = engine::whatStandsAt(engine::followLinks(file_));
      fail("", "is " + (there.empty() ? std::string("not a regular file") : there) + ", not an input script");
    }
    std::string text;
    // The reported size is only a first guess; reading goes on until read returns 0. For a
    // 100-byte file the buffer fills at 100, grows to 65636 for the read that finds the end, and
    // is cut back to 100.
    text.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    for (;;) {
      if (got == text.size()) text.resize(text.size() + 65536);
      const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n == 0) break;
      if (n < 0) {
        // A signal interrupted the read before any data came, so it is tried again.
        if (errno == EINTR) continue;
        fail("", std::string("cannot be read: ") + std::strerror(errno));
      }
      got += static_cast<size_t>(n);
    }
    text.resize(got);
    return text;
  }

  InputScript script() {
    // Nesting and numbers are bounded as in scene files, before any value is looked at.
    json j;
    try {
      j = std::move(engine::parseJsonDocument(bytes(), file_.string(), engine::KeyOrder::Dropped).value);
    } catch (const engine::SceneFileError& e) {
      // The choice of wording rests on the reason starting with "syntax error"; other reasons,
      // such as a broken limit, are passed on without "is not JSON".
      const bool syntax = e.reason().rfind("syntax error", 0) == 0;
      fail(prefix(e.where(), 5 * kQuoted), (syntax ? "is not JSON: " : "") + prefix(e.reason(), 4 * kQuoted));
    }
    if (!j.is_object()) fail("", "is not a JSON object with \"events\"");
    for (const auto& [key, value] : j.items())
      if (key != "screen" && key != "frames" && key != "events") fail("", "has an unknown field " + shown(key));
    // A script without a "screen" field refers to the engine's default screen size.
    InputScript s;
    s.width = engine::Screen::kDefaultWidth;
    s.height = engine::Screen::kDefaultHeight;
    if (j.contains("screen")) std::tie(s.width, s.height) = size(j["screen"], "screen");
    if (j.contains("frames")) s.frames = integer(j["frames"], "frames", 0, kMaxFrame);
    if (!j.contains("events") || !j["events"].is_array()) fail("events", "is missing or not a list");
    // Starts at 0, the lowest frame allowed, so the first entry passes the order check.
    int64_t previous = 0;
    for (size_t i = 0; i < j["events"].size(); ++i) {
      s.events.push_back(event(j["events"][i], "events[" + std::to_string(i) + "]", previous));
      previous = s.events.back().frame;
    }
    return s;
  }

 private:
  std::filesystem::path file_;
  std::set<int> fingersDown_;
};

}  // namespace

InputScript readInputScript(const std::filesystem::path& file) { return Reader(file).script(); }

void writeInputScript(const std::filesystem::path& file, const InputScript& script) {
  json events = json::array();
  for (const ScriptEvent& e : script.events) {
    json o = {{"frame", e.frame}};
    switch (e.kind) {
      case ScriptEvent::Kind::Touch:
        o["finger"] = e.finger;
        o["phase"] = nameOf(kPhases, e.phase);
        // A touch without a position, such as a cancel, is written without x and y, as the reader
        // expects.
        if (e.position) {
          o["x"] = e.position->x;
          o["y"] = e.position->y;
        }
        break;
      case ScriptEvent::Kind::Key: o["key"] = e.key; break;
      case ScriptEvent::Kind::Window: o["window"] = nameOf(kWindowChanges, e.window); break;
      case ScriptEvent::Kind::Screen: o["screen"] = {e.width, e.height}; break;
    }
    events.push_back(std::move(o));
  }
  // One event a line: a person can read and edit a recording.
  std::ostringstream text;
  text << "{\"screen\": " << json{script.width, script.height}.dump();
  if (script.frames) text << ", \"frames\": " << *script.frames;
  text << ", \"events\": [";
  for (size_t i = 0; i < events.size(); ++i) text << (i ? ",\n  " : "\n  ") << events[i].dump();
  text << "\n]}\n";
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text.str();
  // Flushed before the test, so that a write error still held back in the buffer shows in the
  // stream's state.
  out.flush();
  if (!out) throw std::runtime_error("cannot write the input script " + file.string());
}

}  // namespace arcade
