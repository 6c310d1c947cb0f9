/*
 * Finds the characters a label shows by cutting recognised markup out in one left-to-right pass,
 * without checking that tags pair up.
 */
#include "engine/ui/text.h"

#include <string_view>

namespace engine {

namespace {
bool isTag(std::string_view t) {
  const bool closing = !t.empty() && t[0] == '/';
  if (closing) t.remove_prefix(1);
  if (t == "b" || t == "i") return true;
  for (std::string_view name : {std::string_view("size"), std::string_view("color")}) {
    if (closing && t == name) return true;
    // A value must follow the equals sign but is not examined: "size=4" passes, "size=" does not.
    if (!closing && t.size() > name.size() + 1 && t.substr(0, name.size()) == name && t[name.size()] == '=') return true;
  }
  return false;
}
}  // namespace

std::string stripRichText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      const size_t close = text.find('>', i + 1);
      if (close != std::string::npos && isTag(std::string_view(text).substr(i + 1, close - i - 1))) {
        i = close + 1;
        continue;
      }
    }
    // Just one character is copied, so a real tag right after a stray bracket is still found.
    out += text[i++];
  }
  return out;
}

std::string Text::visibleText() const { return richText ? stripRichText(text_) : text_; }

}  // namespace engine
