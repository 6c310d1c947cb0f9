/*
 * Splits tagged text into units, which are UTF-8 characters or standalone tags, and open or close
 * tags that take up no unit. It then blends two such texts so that one appears typed over the
 * other. setTarget and setSource parse each text into its own copy with offset tokens. compose
 * walks those tokens for a given unit count and uses trackTag to keep the markup balanced on both
 * sides of the join. compose is const but uses the shared scratch list open_, which both setters
 * reserve so that tag tracking needs no allocation while composing.
 */
#include "engine/tween/typed_text.h"

#include <algorithm>

namespace engine::tween {
namespace {

bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '_'; }

// Reads only the lead byte; continuation bytes are not checked.
std::size_t utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;  // stray continuation byte or invalid lead: one unit of its own
}

bool isVoidTag(std::string_view name) { return name == "br" || name == "sprite"; }

}  // namespace

void TypedText::parse(std::string_view text, Parsed& out) {
  out.text.assign(text);
  out.tokens.clear();
  out.units = 0;
  out.nameBytes = 0;
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    if (text[i] == '<') {
      const std::size_t close = text.find('>', i + 1);
      std::size_t p = i + 1;
      const bool closing = p < n && text[p] == '/';
      if (closing) ++p;
      const std::size_t nameBegin = p;
      if (close != std::string_view::npos && p < close && isNameStart(text[p])) {
        while (p < close && isNameChar(text[p])) ++p;
        // With "<a <b>" the first '<' becomes an ordinary typed character, and scanning goes on to
        // find "<b>" as the tag.
        const bool nested = text.substr(i + 1, close - i - 1).find('<') != std::string_view::npos;
        const bool nameEnds = p == close || text[p] == '=' || text[p] == ' ' || text[p] == '/';
        if (!nested && nameEnds) {
          const std::string_view name = text.substr(nameBegin, p - nameBegin);
          const bool selfClosed = text[close - 1] == '/';
          Kind kind = closing ? Kind::Close : Kind::Open;
          if (!closing && (selfClosed || isVoidTag(name))) kind = Kind::Unit;
          out.tokens.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(close + 1),
                                static_cast<uint32_t>(nameBegin), static_cast<uint32_t>(p), kind});
          if (kind == Kind::Unit) ++out.units;
          if (kind == Kind::Open) out.nameBytes += name.size();
          i = close + 1;
          continue;
        }
      }
    }
    // The clamp keeps a sequence cut off at the end of the text in bounds: a final 0xE2 claims 3
    // bytes but takes 1.
    const std::size_t len = std::min(utf8Length(static_cast<unsigned char>(text[i])), n - i);
    out.tokens.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(i + len), 0, 0, Kind::Unit});
    ++out.units;
    i += len;
  }
}

// t must be an element of p.tokens, because its index comes from pointer subtraction. A close tag
// removes the innermost open tag of the same name, even when tags overlap, and does nothing if
// none matches.
void TypedText::trackTag(const Parsed& p, const Token& t, std::vector<uint32_t>& open) {
  const std::string_view text(p.text);
  if (t.kind == Kind::Open) {
    open.push_back(static_cast<uint32_t>(&t - p.tokens.data()));
  } else if (t.kind == Kind::Close) {
    const std::string_view name = text.substr(t.nameBegin, t.nameEnd - t.nameBegin);
    for (std::size_t k = open.size(); k-- > 0;) {
      const Token& o = p.tokens[open[k]];
      if (text.substr(o.nameBegin, o.nameEnd - o.nameBegin) == name) {
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
        break;
      }
    }
  }
}

void TypedText::setTarget(std::string_view to) {
  parse(to, to_);
  toUnits_ = to_.units;
  open_.reserve(to_.tokens.size());
}

void TypedText::setSource(std::string_view from) {
  parse(from, from_);
  open_.reserve(std::max(to_.tokens.size(), from_.tokens.size()));
}

std::size_t TypedText::maxComposedSize() const {
  // typed part + closing tags for all its names + the source with all its tags reopened
  return to_.text.size() + to_.nameBytes + 3 * to_.tokens.size() + 2 * from_.text.size();
}

// With source "abcd" and target "xyz", count 2 gives "xycd"; count 3 gives "xyz" alone, dropping
// the leftover "d".
void TypedText::compose(std::size_t count, std::string& out) const {
  out.clear();
  if (count >= to_.units) {
    out.append(to_.text);
    return;
  }
  if (count == 0) {
    out.append(from_.text);
    return;
  }
  const std::string_view to(to_.text), from(from_.text);

  // The typed part: tokens up to the count-th unit, plus closing tags right after it.
  open_.clear();
  std::size_t units = 0, k = 0;
  for (; k < to_.tokens.size(); ++k) {
    const Token& t = to_.tokens[k];
    if (t.kind == Kind::Unit) {
      // Breaking here rather than right after counting lets close tags behind the last typed unit
      // through, so "<b>Hi</b>!" at count 2 yields "<b>Hi</b>".
      if (units == count) break;
      ++units;
    } else if (t.kind == Kind::Open && units == count) {
      break;  // an opening tag belongs to the unit after it
    }
    out.append(to.substr(t.begin, t.end - t.begin));
    trackTag(to_, t, open_);
  }
  // Innermost first, so the added closing tags nest properly.
  for (std::size_t j = open_.size(); j-- > 0;) {
    const Token& o = to_.tokens[open_[j]];
    out.append("</");
    out.append(to.substr(o.nameBegin, o.nameEnd - o.nameBegin));
    out.push_back('>');
  }

  // The rest of the source after its first `count` units, its open elements reopened.
  open_.clear();
  units = 0;
  k = 0;
  for (; k < from_.tokens.size() && units < count; ++k) {
    const Token& t = from_.tokens[k];
    if (t.kind == Kind::Unit) ++units;
    trackTag(from_, t, open_);
  }
  if (k >= from_.tokens.size()) return;
  // Source "<b>ab</b>c" at count 1 continues as "<b>b</b>c"; without reopening, its "</b>" would
  // have no partner.
  for (uint32_t idx : open_) {
    const Token& o = from_.tokens[idx];
    out.append(from.substr(o.begin, o.end - o.begin));
  }
  out.append(from.substr(from_.tokens[k].begin));
}

}  // namespace engine::tween
