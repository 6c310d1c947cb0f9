#pragma once
// The files of named libraries (sounds, sprites): one object holding one section of named
// entries, {"clips": {"Shot": {...}, ...}}. One reader for all of them: the file is read as
// scene files are (a syntax error names its line and column), nothing but the section may
// stand at the top, a name the library already holds is refused, and every message names the
// file and the JSON path. The one check of paths that leave the assets folder lives here too.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/read_context.h"
#include "engine/assets/registry.h"

namespace engine {

// The reader context of one library file: it keeps the JSON path for messages, so the value
// codecs of scene files (colours, vectors) read library entries too. References and
// templates are refused.
class LibraryReadContext final : public ReadContext {
 public:
  LibraryReadContext(std::string file, std::string kind) : file_(std::move(file)), kind_(std::move(kind)) {}
  SceneFileError error(const std::string& reason) const override;
  void push(std::string_view key) override { path_.emplace_back(key); }
  void push(size_t index) override { path_.push_back(std::to_string(index)); }
  void pop() override { path_.pop_back(); }
  void defer(std::function<void(ReadContext&)>) override { fail("references are not allowed in " + kind_); }
  size_t deferredCount() const override { return 0; }
  SceneObject* resolveObject(std::string_view) override { return nullptr; }
  const Registry& registry() const override { return registry_; }
  TemplateStore& templates() override { fail("templates are not allowed in " + kind_); }

 private:
  std::string file_, kind_;
  std::vector<std::string> path_;
  Registry registry_;
};

// Empty when `file` is a path inside the assets folder, else why not.
std::string assetPathProblem(std::string_view file);
// assetsDir / file; refuses (through ctx, at its current path) a path that leaves the assets
// folder or names no regular file.
std::filesystem::path existingAssetFile(const std::string& file, const std::filesystem::path& assetsDir, ReadContext& ctx);

// Reads a library document: calls readEntry(name, value) for each entry of `section`, with ctx
// at the entry's path. held(name) says whether the library holds the name already.
void readNamedLibrary(const Json& doc, ReadContext& ctx, const char* section, const char* entryKind,
                      const std::function<bool(const std::string&)>& held,
                      const std::function<void(const std::string&, const Json&)>& readEntry);

}  // namespace engine
