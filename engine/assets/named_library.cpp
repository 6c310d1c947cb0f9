/*
 * Holds the checks that readers of named libraries share. readNamedLibrary settles the shape of
 * the top level before it hands entries one by one to the caller's readEntry, which does the
 * decoding. Refusals are thrown through the context, so they carry the JSON path that the open
 * PathScopes have built up.
 */
#include "engine/assets/named_library.h"


#include "engine/assets/json_document.h"

namespace engine {

SceneFileError LibraryReadContext::error(const std::string& reason) const {
  return SceneFileError(file_, jsonPointer(path_), reason);
}

std::string assetPathProblem(std::string_view file) {
  const std::filesystem::path rel(file);
  if (file.empty() || rel.is_absolute() || rel.has_root_name()) return "a file is a path inside the assets folder";
  // Whole path parts are compared, so "a..b.png" passes, while "a/../b.png" is refused although it
  // would end up inside.
  for (const auto& part : rel)
    if (part == "..") return "the path \"" + std::string(file) + "\" leaves the assets folder";
  return {};
}

std::filesystem::path existingAssetFile(const std::string& file, const std::filesystem::path& assetsDir, ReadContext& ctx) {
  if (std::string why = assetPathProblem(file); !why.empty()) ctx.fail(why);
  std::filesystem::path full = assetsDir / file;
  if (!std::filesystem::is_regular_file(full)) ctx.fail("no such file: " + full.string());
  return full;
}

void readNamedLibrary(const Json& doc, ReadContext& ctx, const char* section, const char* entryKind,
                      const std::function<bool(const std::string&)>& held,
                      const std::function<void(const std::string&, const Json&)>& readEntry) {
  if (!doc.is_object()) ctx.fail(std::string("expected an object with \"") + section + "\"");
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != section) {
      PathScope at(ctx, it.key());
      ctx.fail("unknown field");
    }
  PathScope at(ctx, section);
  if (!doc.contains(section) || !doc[section].is_object()) ctx.fail(std::string("expected an object of named ") + entryKind + "s");
  // Entries come sorted by name, not in file order, and those before a failing one have already
  // gone to readEntry.
  for (auto it = doc[section].begin(); it != doc[section].end(); ++it) {
    PathScope one(ctx, it.key());
    if (held(it.key())) ctx.fail(std::string("the library already holds a ") + entryKind + " \"" + it.key() + "\"");
    readEntry(it.key(), it.value());
  }
}

}  // namespace engine
