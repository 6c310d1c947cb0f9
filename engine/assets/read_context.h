#pragma once
// The interfaces field codecs read and write through. The scene reader implements them: it
// tracks the JSON path for messages and resolves references once the whole file is read.

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/assets/scene_file_error.h"

namespace engine {

using Json = nlohmann::json;

class SceneObject;
class Registry;
class TemplateStore;

class ReadContext {
 public:
  virtual ~ReadContext() = default;
  // Refuses the value at the current path.
  [[noreturn]] void fail(const std::string& reason) { throw error(reason); }
  // The error fail() throws: the file, the current JSON path and the reason.
  virtual SceneFileError error(const std::string& reason) const = 0;
  // The JSON path of what is read now, for codecs that descend into arrays or records.
  virtual void push(std::string_view key) = 0;
  virtual void push(size_t index) = 0;
  virtual void pop() = 0;
  // Runs after the whole file is read (references); messages keep the current path.
  virtual void defer(std::function<void(ReadContext&)> resolve) = 0;
  // How many resolutions are waiting; a reader that copies a value after reading it compares
  // this before and after to learn whether the value still has references to resolve.
  virtual size_t deferredCount() const = 0;
  // An object of the file being read by its path from a root ("Canvas/Menu/InfoPanel").
  virtual SceneObject* resolveObject(std::string_view path) = 0;
  virtual const Registry& registry() const = 0;
  virtual TemplateStore& templates() = 0;
};

class WriteContext {
 public:
  virtual ~WriteContext() = default;
  // The path written for a reference to an object.
  virtual std::string pathOf(const SceneObject& object) const = 0;
  virtual const Registry& registry() const = 0;
};

// Scoped path segment.
class PathScope {
 public:
  PathScope(ReadContext& ctx, std::string_view key) : ctx_(ctx) { ctx_.push(key); }
  PathScope(ReadContext& ctx, size_t index) : ctx_(ctx) { ctx_.push(index); }
  ~PathScope() { ctx_.pop(); }
  PathScope(const PathScope&) = delete;
  PathScope& operator=(const PathScope&) = delete;

 private:
  ReadContext& ctx_;
};

}  // namespace engine
