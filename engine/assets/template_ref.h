#pragma once
// A template named by a scene file: {"template": "stones/big_a"} for
// assets/templates/stones/big_a.json. The path is checked when the file is read: it must stay
// inside the templates folder and name an existing template.

#include <string>

#include "engine/assets/field_codec.h"

namespace engine {

struct TemplateRef {
  std::string path;  // relative to assets/templates, without ".json"; empty for none
  explicit operator bool() const { return !path.empty(); }
  bool operator==(const TemplateRef&) const = default;
};

// Whether a template path is acceptable at all: relative, no "..", no backslashes or empty
// segments. Returns the reason it is not, or an empty string.
std::string templatePathProblem(const std::string& path);

template <>
struct FieldCodec<TemplateRef> {
  static void read(const Json& j, TemplateRef& out, ReadContext& ctx);
  static Json write(const TemplateRef& t, const WriteContext&) {
    if (!t) return nullptr;
    return Json{{"template", t.path}};
  }
};

}  // namespace engine
