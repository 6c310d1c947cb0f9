#pragma once
// TypedText: one rich text typed over another, character by character. Markup tags
// (<b>, <color=#fff>, </color>, <br>, <sprite=1>) are never cut: a tag appears whole, open
// elements are closed where the typed part ends, and the untyped rest of the old text keeps
// its own markup. A UTF-8 character is one unit and is never split.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::tween {

class TypedText {
 public:
  // The text to arrive at; kept until the next call.
  void setTarget(std::string_view to);
  // The text being typed over (read when the tween starts).
  void setSource(std::string_view from);

  // Visible units (characters, void tags) of the target.
  std::size_t length() const { return toUnits_; }

  // Writes into out the first `count` visible units of the target followed by what is left
  // of the source after its first `count` units. count >= length() gives the target exactly,
  // count == 0 the source exactly. Reuses out's capacity.
  void compose(std::size_t count, std::string& out) const;

  // An upper bound of compose's output length, to reserve once.
  std::size_t maxComposedSize() const;

 private:
  enum class Kind : uint8_t { Unit, Open, Close };
  struct Token {
    uint32_t begin, end;          // bytes of the text
    uint32_t nameBegin, nameEnd;  // tag name, for Open and Close
    Kind kind;
  };
  struct Parsed {
    std::string text;
    std::vector<Token> tokens;
    std::size_t units = 0;
    std::size_t nameBytes = 0;  // all open-tag names, for closing tags
  };

  static void parse(std::string_view text, Parsed& out);
  static void trackTag(const Parsed& p, const Token& t, std::vector<uint32_t>& open);

  Parsed to_, from_;
  std::size_t toUnits_ = 0;
  mutable std::vector<uint32_t> open_;  // indices of open tags while composing
};

}  // namespace engine::tween
