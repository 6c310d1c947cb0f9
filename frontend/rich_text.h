#pragma once
// Splits a label's text into runs of one style, honouring the markup that text.h lists
// (<b>, <i>, <color=...>, <size=...> and their closing tags; tags nest). Anything else in
// angle brackets, and every tag when rich text is off, is shown as written, the same
// characters engine::stripRichText keeps.

#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace frontend {

struct TextRun {
  std::string_view text;  // a stretch of the parsed text, which must outlive the run
  bool bold = false;
  bool italic = false;
  std::optional<engine::Color> color;  // replaces the label's colour (its alpha still fades)
  std::optional<int> size;             // font size in canvas units, replacing the label's
};

// Keeps its lists between calls, so parsing allocates nothing once they have grown.
class RichTextParser {
 public:
  // The runs of `text`, valid until the next call.
  const std::vector<TextRun>& parse(std::string_view text, bool richText);
  // The memory its lists hold: it changes only when one of them grows.
  size_t reservedBytes() const;

 private:
  struct Style {
    bool bold = false, italic = false;
    std::optional<engine::Color> color;
    std::optional<int> size;
  };
  std::vector<Style> stack_;
  std::vector<TextRun> runs_;
};

// "#rgb", "#rrggbb", "#rrggbbaa" or a colour name (red, green, blue, white, black, yellow,
// cyan, magenta, orange, grey/gray); nothing for anything else.
std::optional<engine::Color> parseTagColor(std::string_view value);

}  // namespace frontend
