#include "frontend/rich_text.h"

#include <cctype>
#include <charconv>
#include <string_view>

namespace frontend {

using engine::Color;

namespace {

struct Style {
  bool bold = false, italic = false;
  std::optional<Color> color;
  std::optional<int> size;
};

std::optional<int> hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// Applies one tag to the style stack; false when the text in brackets is not a tag.
bool applyTag(std::string_view tag, std::vector<Style>& stack) {
  auto push = [&](auto change) {
    Style s = stack.back();
    change(s);
    stack.push_back(s);
    return true;
  };
  auto pop = [&] {
    if (stack.size() > 1) stack.pop_back();
    return true;
  };
  if (tag == "b") return push([](Style& s) { s.bold = true; });
  if (tag == "i") return push([](Style& s) { s.italic = true; });
  if (tag == "/b" || tag == "/i" || tag == "/color" || tag == "/size") return pop();
  if (tag.starts_with("color=") && tag.size() > 6) {
    std::string value(tag.substr(6));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    const std::optional<Color> c = parseTagColor(value);
    return push([&](Style& s) {
      if (c) s.color = c;
    });
  }
  if (tag.starts_with("size=") && tag.size() > 5) {
    int size = 0;
    const std::string_view v = tag.substr(5);
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), size);
    const bool ok = ec == std::errc() && end == v.data() + v.size() && size > 0;
    return push([&](Style& s) {
      if (ok) s.size = size;
    });
  }
  return false;
}

}  // namespace

std::optional<Color> parseTagColor(const std::string& value) {
  static const std::pair<const char*, Color> named[] = {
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
  const std::string_view hex = std::string_view(value).substr(1);
  std::vector<int> digits;
  for (char ch : hex) {
    const auto d = hexDigit(ch);
    if (!d) return std::nullopt;
    digits.push_back(*d);
  }
  float ch[4] = {1, 1, 1, 1};
  if (digits.size() == 3) {
    for (size_t i = 0; i < 3; ++i) ch[i] = static_cast<float>(digits[i] * 17) / 255.f;
  } else if (digits.size() == 6 || digits.size() == 8) {
    for (size_t i = 0; i < digits.size() / 2; ++i) ch[i] = static_cast<float>(digits[2 * i] * 16 + digits[2 * i + 1]) / 255.f;
  } else {
    return std::nullopt;
  }
  return Color{ch[0], ch[1], ch[2], ch[3]};
}

std::vector<TextRun> parseRichText(const std::string& text, bool richText) {
  std::vector<TextRun> runs;
  std::vector<Style> stack(1);
  std::string current;
  auto flush = [&] {
    if (current.empty()) return;
    const Style& s = stack.back();
    runs.push_back({std::move(current), s.bold, s.italic, s.color, s.size});
    current.clear();
  };
  for (size_t i = 0; i < text.size();) {
    if (richText && text[i] == '<') {
      const size_t close = text.find('>', i + 1);
      if (close != std::string::npos) {
        const std::string_view tag = std::string_view(text).substr(i + 1, close - i - 1);
        std::vector<Style> trial = stack;
        if (applyTag(tag, trial)) {
          flush();
          stack = std::move(trial);
          i = close + 1;
          continue;
        }
      }
    }
    current += text[i++];
  }
  flush();
  return runs;
}

}  // namespace frontend
