#pragma once
// Splits a label's text into runs of one style, honouring the markup that text.h lists
// (<b>, <i>, <color=...>, <size=...> and their closing tags; tags nest). Anything else in
// angle brackets, and every tag when rich text is off, is shown as written, the same
// characters engine::stripRichText keeps.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace frontend {

struct TextRun {
  std::string text;
  bool bold = false;
  bool italic = false;
  std::optional<engine::Color> color;  // replaces the label's colour (its alpha still fades)
  std::optional<int> size;             // font size in canvas units, replacing the label's
};

std::vector<TextRun> parseRichText(const std::string& text, bool richText);

// "#rgb", "#rrggbb", "#rrggbbaa" or a colour name (red, green, blue, white, black, yellow,
// cyan, magenta, orange, grey/gray); nothing for anything else.
std::optional<engine::Color> parseTagColor(const std::string& value);

}  // namespace frontend
