/*
 * Turns JSON text into a value tree while noting each object's key order, and reports every fault
 * as a SceneFileError carrying the file name and a place. Reading a file checks its kind and size,
 * loads its bytes and hands them to the text parser, which drives a builder through parser events.
 * The builder keeps a stack of open containers: scalars go into the top one, opening pushes and
 * closing pops. A builder event that returns false ends the parse, and what it stored by then
 * decides whether the place is a line and column or a JSON path.
 */
#include "engine/assets/json_document.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

namespace engine {

const std::vector<std::string>* JsonKeyOrder::of(const Json& j) const {
  // Lookup is by address, so a copied Json has no entry here even though its content is equal.
  const Json::object_t* o = j.get_ptr<const Json::object_t*>();
  if (!o) return nullptr;
  auto it = keys.find(o);
  return it == keys.end() ? nullptr : &it->second;
}

std::string escapePointerSegment(std::string_view key) {
  std::string out;
  out.reserve(key.size());
  // One pass over the input, so the '~' an escape adds is not escaped again: "a/b~c" becomes
  // "a~1b~0c".
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

std::string jsonPointer(const std::vector<std::string>& segments) {
  if (segments.empty()) return "/";
  std::string out;
  for (const std::string& s : segments) {
    out += '/';
    out += s;  // segments are stored escaped
  }
  return out;
}

namespace {

// Builds the document from parser events; nlohmann's own DOM builder would neither see
// duplicate keys (the last one silently wins) nor keep the key order.
class DocumentBuilder {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  DocumentBuilder(Json& root, JsonKeyOrder* order) : root_(root), order_(order) {}

  bool null() { return value(nullptr) != nullptr; }
  bool boolean(bool v) { return value(v) != nullptr; }
  bool number_integer(number_integer_t v) { return value(v) != nullptr; }
  bool number_unsigned(number_unsigned_t v) { return value(v) != nullptr; }
  bool number_float(number_float_t v, const string_t&) { return value(v) != nullptr; }
  bool string(string_t& v) { return value(std::move(v)) != nullptr; }
  bool binary(binary_t& v) { return value(Json::binary(std::move(v))) != nullptr; }

  bool start_object(std::size_t) { return open(Json::value_t::object); }
  bool key(string_t& k) {
    Frame& f = frames_.back();
    // A key enters the node only with its value, so finding it here means an earlier member
    // already used it. The path is that of the enclosing containers plus this key, such as
    // /objects/0/name.
    if (f.node->contains(k)) {
      problemPath_ = pathHere(false);
      problemPath_.push_back(escapePointerSegment(k));
      problem_ = "duplicate key \"" + k + "\"";
      return false;
    }
    // Copied before the move below empties k; value() needs it to find the member's slot.
    f.key = k;
    if (order_) f.order.push_back(std::move(k));
    return true;
  }
  bool end_object() {
    Frame& f = frames_.back();
    // The object's storage address is the map key; it stays valid when doc is moved out to the
    // caller. This has to come before the pop, which destroys f.
    if (order_) order_->keys[f.node->get_ptr<const Json::object_t*>()] = std::move(f.order);
    frames_.pop_back();
    return true;
  }
  bool start_array(std::size_t) { return open(Json::value_t::array); }
  bool end_array() {
    frames_.pop_back();
    return true;
  }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
    syntaxAt_ = position;
    std::string what = ex.what();
    // nlohmann's text is "[json.exception.parse_error.101] parse error at line 1, column 2: reason".
    if (const size_t col = what.find("column "); col != std::string::npos) {
      if (const size_t colon = what.find(": ", col); colon != std::string::npos) what = what.substr(colon + 2);
    } else if (const size_t bracket = what.find("] "); bracket != std::string::npos) {
      what = what.substr(bracket + 2);
    }
    problem_ = what;
    return false;
  }

  // Set by syntax errors alone; duplicate keys and excess depth fill problemPath_ instead.
  std::optional<size_t> syntaxAt_;
  std::string problem_;
  std::vector<std::string> problemPath_;

 private:
  struct Frame {
    Json* node;
    std::string key;                 // objects: the key whose value comes next
    std::vector<std::string> order;  // objects: keys so far, in file order
  };

  // The JSON path of the innermost open container, and with next also of the value about to
  // be added to it.
  std::vector<std::string> pathHere(bool next = true) const {
    // Example: with two elements already in the innermost array, a refused third one gets index 2,
    // its size. An outer array of two elements gives index 1, because its open element is already
    // stored.
    std::vector<std::string> p;
    for (size_t i = 0; i < frames_.size(); ++i) {
      const bool innermost = i + 1 == frames_.size();
      if (innermost && !next) break;
      const Frame& f = frames_[i];
      if (f.node->is_object())
        p.push_back(escapePointerSegment(f.key));
      else  // an outer array's open element is its last one
        p.push_back(std::to_string(innermost ? f.node->size() : f.node->size() - 1));
    }
    return p;
  }

  template <class V>
  Json* value(V&& v) {
    // No open container means this is the document's root value. Otherwise the value is appended
    // to the array or stored under the key read last, and the returned pointer lets open() push
    // the new node.
    if (frames_.empty()) {
      root_ = Json(std::forward<V>(v));
      return &root_;
    }
    Json& top = *frames_.back().node;
    if (top.is_array()) {
      auto& a = top.get_ref<Json::array_t&>();
      a.emplace_back(std::forward<V>(v));
      return &a.back();
    }
    Json& slot = top[frames_.back().key];
    slot = Json(std::forward<V>(v));
    return &slot;
  }

  bool open(Json::value_t kind) {
    // Checked before the push, so 64 open containers are accepted and the 65th is refused.
    if (frames_.size() >= kMaxJsonDepth) {
      problemPath_ = pathHere();
      problem_ = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
      return false;
    }
    // Containers on the stack are never moved: a vector grows only at its innermost level.
    Json* node = value(Json(kind));
    frames_.push_back({node, {}, {}});
    return true;
  }

  Json& root_;
  JsonKeyOrder* order_;  // null: not kept
  std::vector<Frame> frames_;
};

}  // namespace

JsonDocument parseJsonDocument(std::string_view text, const std::string& file, KeyOrder keyOrder) {
  auto order = std::make_shared<JsonKeyOrder>();
  JsonDocument doc;
  DocumentBuilder builder(doc.value, keyOrder == KeyOrder::Kept ? order.get() : nullptr);
  const bool ok = Json::sax_parse(text.begin(), text.end(), &builder);
  if (!ok) {
    if (builder.syntaxAt_) {
      // The parser reports how many bytes it had read; the last of them is the offending one.
      const size_t read = std::min(*builder.syntaxAt_, text.size());
      const size_t offending = read == 0 ? 0 : read - 1;
      const auto before = text.substr(0, offending);
      const size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
      const size_t lastBreak = before.rfind('\n');
      const size_t column = offending - (lastBreak == std::string_view::npos ? 0 : lastBreak + 1) + 1;
      throw SceneFileError(file, "line " + std::to_string(line) + ", column " + std::to_string(column), builder.problem_);
    }
    throw SceneFileError(file, jsonPointer(builder.problemPath_), builder.problem_);
  }
  // With KeyOrder::Dropped this is a non-null pointer to an empty map, so of() returns nullptr for
  // every object.
  doc.order = std::move(order);
  return doc;
}

JsonDocument readJsonDocument(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) throw SceneFileError(file.string(), "/", "no such file");
  if (const auto size = std::filesystem::file_size(file, ec); !ec && size > kMaxJsonFileBytes)
    throw SceneFileError(file.string(), "/",
                         "the file has " + std::to_string(size) + " bytes, more than the " +
                             std::to_string(kMaxJsonFileBytes) + " a scene or template file may have");
  // Binary mode keeps the bytes as stored, with no line-ending translation, so columns count the
  // file's own bytes.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SceneFileError(file.string(), "/", "cannot open the file");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // Tests the input stream only: an empty file sets failbit on bytes, not on in, and goes on to
  // the parser, which reports it as a syntax error.
  if (in.bad()) throw SceneFileError(file.string(), "/", "cannot read the file");
  return parseJsonDocument(bytes.str(), file.string());
}

}  // namespace engine
