#pragma once
// The JSON reader behind scene, template and build-list files. On top of plain JSON it keeps
// each object's keys in file order (fields are applied in the order the file gives them),
// refuses duplicate keys and bounds the nesting depth, so no input can exhaust the stack.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/read_context.h"

namespace engine {

// For each JSON object of a document, its keys in the order the file wrote them. Keyed by the
// object's storage, which stays put when the enclosing Json values are moved (not copied).
struct JsonKeyOrder {
  std::unordered_map<const Json::object_t*, std::vector<std::string>> keys;
  // The keys of j in file order, or nullptr when j is not an object of this document.
  const std::vector<std::string>* of(const Json& j) const;
};

struct JsonDocument {
  Json value;
  std::shared_ptr<const JsonKeyOrder> order;
};

// Deepest nesting of arrays and objects a file may use.
inline constexpr size_t kMaxJsonDepth = 64;
// Largest file read (4 MiB; the shipped scenes are below 100 KiB): a larger one is refused
// before any of it is read.
inline constexpr std::uintmax_t kMaxJsonFileBytes = 4u << 20;

// Parses text; a syntax error is a SceneFileError naming file with "line L, column C", a
// duplicate key or too deep a nesting one with the JSON path where it happens. A reader that
// never asks for the key order (a large file of records) leaves it out and the document's
// order empty.
enum class KeyOrder { Kept, Dropped };
JsonDocument parseJsonDocument(std::string_view text, const std::string& file, KeyOrder keyOrder = KeyOrder::Kept);
// Reads and parses a file; an unreadable or too large file is a SceneFileError as well.
JsonDocument readJsonDocument(const std::filesystem::path& file);

// "/objects/0/name" for a list of segments (keys escaped as JSON pointers do: ~0 and ~1).
std::string jsonPointer(const std::vector<std::string>& segments);
std::string escapePointerSegment(std::string_view key);

}  // namespace engine
