/*
 * Turns marked-up text into runs in one pass, with a stack of styles. parse finds each bracketed
 * stretch, readTag decides whether it is a tag, and parseTagColor reads a colour value. An opening
 * tag pushes a copy of the current style with its own change, and a closing tag pops it, which
 * restores the style around it. The runs are views into the caller's text, with no characters
 * copied.
 */
#include "frontend/rich_text.h"

#include "frontend/kept_bytes.h"

#include <charconv>

namespace frontend {

using engine::Color;

namespace {

std::optional<int> hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// What a tag does: closes the innermost open one, or opens one that sets a part of the style.
struct Tag {
  bool close = false;
  bool bold = false, italic = false;
  std::optional<Color> color;  // a malformed value opens a tag that changes nothing
  std::optional<int> size;
};

// The tag written between the brackets, or nothing when it is not one.
std::optional<Tag> readTag(std::string_view tag) {
  // A known tag with an unusable value, such as size=abc, still counts as a tag: it is hidden, and
  // its closing tag has an entry to pop.
  Tag t;
  if (tag == "b") t.bold = true;
  else if (tag == "i") t.italic = true;
  else if (tag == "/b" || tag == "/i" || tag == "/color" || tag == "/size") t.close = true;
  else if (tag.starts_with("color=") && tag.size() > 6) {
    std::string_view value = tag.substr(6);
    // The length test keeps a lone quote from serving as both the opening and the closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    t.color = parseTagColor(value);
  } else if (tag.starts_with("size=") && tag.size() > 5) {
    int size = 0;
    const std::string_view v = tag.substr(5);
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), size);
    // The number must fill the whole value: 12px stops at the p, so the size stays unset.
    if (ec == std::errc() && end == v.data() + v.size() && size > 0) t.size = size;
  } else {
    return std::nullopt;
  }
  return t;
}

}  // namespace

std::optional<Color> parseTagColor(std::string_view value) {
  static const std::pair<std::string_view, Color> named[] = {
      {"red", {1, 0, 0, 1}},       {"green", {0, 0.5f, 0, 1}},    {"blue", {0, 0, 1, 1}},
      {"white", {1, 1, 1, 1}},     {"black", {0, 0, 0, 1}},       {"yellow", {1, 0.92f, 0.016f, 1}},
      {"cyan", {0, 1, 1, 1}},      {"magenta", {1, 0, 1, 1}},     {"orange", {1, 0.65f, 0, 1}},
      {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}}};
  if (value.empty()) return std::nullopt;
  if (value[0] != '#') {
    for (const auto& [name, c] : named)
      if (value == name) return c;
    return std::nullopt;
  }
  const std::string_view hex = value.substr(1);
  if (hex.size() != 3 && hex.size() != 6 && hex.size() != 8) return std::nullopt;
  int digits[8] = {};
  for (size_t i = 0; i < hex.size(); ++i) {
    const auto d = hexDigit(hex[i]);
    if (!d) return std::nullopt;
    digits[i] = *d;
  }
  float ch[4] = {1, 1, 1, 1};
  if (hex.size() == 3) {
    // One digit stands for two equal ones, d * 16 + d = d * 17: #f80 gives 255, 136, 0, the same
    // as #ff8800.
    for (size_t i = 0; i < 3; ++i) ch[i] = static_cast<float>(digits[i] * 17) / 255.f;
  } else {
    // Six digits fill three channels and leave alpha at 1; eight set alpha too.
    for (size_t i = 0; i < hex.size() / 2; ++i) ch[i] = static_cast<float>(digits[2 * i] * 16 + digits[2 * i + 1]) / 255.f;
  }
  return Color{ch[0], ch[1], ch[2], ch[3]};
}

size_t RichTextParser::reservedBytes() const { return keptBytes(stack_, runs_); }

const std::vector<TextRun>& RichTextParser::parse(std::string_view text, bool richText) {
  runs_.clear();
  // The plain style at the bottom is never popped, so stack_.back() is valid throughout.
  stack_.assign(1, Style{});
  // Everything between two tags is shown as written, so each run is a stretch of the text.
  size_t start = 0;
  auto flush = [&](size_t end) {
    if (end == start) return;
    const Style& s = stack_.back();
    runs_.push_back({text.substr(start, end - start), s.bold, s.italic, s.color, s.size});
  };
  for (size_t i = 0; i < text.size();) {
    if (richText && text[i] == '<') {
      const size_t close = text.find('>', i + 1);
      if (close != std::string_view::npos) {
        if (const std::optional<Tag> tag = readTag(text.substr(i + 1, close - i - 1))) {
          // The text before the tag is emitted first, while the top of the stack is still its
          // style.
          flush(i);
          if (tag->close) {
            // Closing tags are not matched by name: </i> also ends a <b>. One with nothing open is
            // hidden and changes nothing.
            if (stack_.size() > 1) stack_.pop_back();
          } else {
            Style s = stack_.back();
            s.bold |= tag->bold;
            s.italic |= tag->italic;
            if (tag->color) s.color = tag->color;
            if (tag->size) s.size = tag->size;
            stack_.push_back(s);
          }
          i = close + 1;
          start = i;
          continue;
        }
      }
    }
    // A bracket that starts no tag is passed by one character, so in "a < b <b>c" the real tag is
    // still found.
    ++i;
  }
  flush(text.size());
  return runs_;
}

}  // namespace frontend
