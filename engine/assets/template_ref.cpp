/*
 * Reads a template entry of a scene file into a TemplateRef and refuses it when its form, path or
 * file is wrong. The path rules are a separate function, which the template store applies as well.
 */
#include "engine/assets/template_ref.h"

#include "engine/assets/template_store.h"

namespace engine {

std::string templatePathProblem(const std::string& path) {
  if (path.empty()) return "the template path is empty";
  if (path.front() == '/' || path.find(':') != std::string::npos) return "template paths are relative to assets/templates";
  if (path.find('\\') != std::string::npos) return "template paths use '/'";
  // Unsigned, so that bytes from 0x80 up do not turn negative and count as below 0x20.
  for (unsigned char c : path)
    if (c < 0x20 || c == 0x7f) return "control character in template path";
  size_t start = 0;
  // The bound includes path.size() so a trailing slash is caught: "stones/" gives start 7, equal
  // to its size, and one more round finds the empty segment.
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string seg = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (seg.empty()) return "empty segment in template path";
    if (seg == "..") return "template path leaves assets/templates";
    if (seg == ".") return "'.' segment in template path";
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return {};
}

void FieldCodec<TemplateRef>::read(const Json& j, TemplateRef& out, ReadContext& ctx) {
  // Cleared first, so null means no template whatever the field held before.
  out = {};
  if (j.is_null()) return;
  if (!j.is_object() || j.size() != 1 || !j.contains("template") || !j["template"].is_string())
    ctx.fail(std::string("expected a template {\"template\": \"path\"} or null, got ") + detail::jsonKind(j));
  PathScope at(ctx, "template");
  const std::string path = j["template"].get<std::string>();
  if (const std::string problem = templatePathProblem(path); !problem.empty()) ctx.fail(problem + ": \"" + path + "\"");
  if (!ctx.templates().exists(path)) ctx.fail("no template \"" + path + "\" in assets/templates");
  out.path = path;
}

}  // namespace engine
