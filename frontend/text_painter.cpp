#include "frontend/text_painter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

#include "engine/std_compat.h"
#include "frontend/kept_bytes.h"

namespace frontend {

using engine::Color;
using engine::FontStyle;
using engine::TextAnchor;

namespace {

constexpr int kMaxPixelSize = 512;
// What a label set smaller to fit its box keeps free of its size, for the rounding of pixel sizes.
constexpr float kShrinkMargin = 0.94f;
// Frames a piece or layout may go unused before it is let go.
constexpr uint64_t kKeepFrames = 30;

// The outline's width for a font of `pixelSize` pixels.
int outlineFor(int pixelSize) { return std::max(1, static_cast<int>(std::lround(pixelSize / 15.0))); }
constexpr uint32_t kOutlineRgb = 14u << 16 | 18u << 8 | 28u;
constexpr float kOutlineOpacity = 0.85f;

// Weighs the channels by how bright they look: pure green (0.587) counts as light, pure red
// (0.299) does not. Only light text gets the dark outline.
bool isLight(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b > 0.5f; }

int ttfStyle(bool bold, bool italic) { return (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0); }

// Only narrows the search: piece compares font, style and text itself, so two pieces with one hash
// are still told apart.
uint64_t pieceHash(TTF_Font* font, int style, std::string_view text) {
  return std::hash<std::string_view>{}(text) ^ (std::hash<const void*>{}(font) * 0x9E3779B97F4A7C15ULL + static_cast<uint64_t>(style));
}

}  // namespace

TextPainter::TextPainter(SDL_Renderer* renderer, const std::filesystem::path& defaultFont, engine::Log& log)
    : renderer_(renderer), defaultFont_(defaultFont), fontsDir_(defaultFont.parent_path()), log_(log), atlas_(renderer) {
  if (!renderer_) throw std::invalid_argument("the text painter needs a renderer");
  if (!TTF_WasInit() && TTF_Init() != 0) throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
  if (!font({}, 16, 0).font) throw std::runtime_error("cannot open the default font " + defaultFont_.string() + ": " + TTF_GetError());
}

// A running total of things made. If it is the same after a frame as before, that frame made
// nothing new; grown_ adds the times a kept buffer changed size.
uint64_t TextPainter::madeSoFar() const {
  return fonts_.size() + fontFor_.size() + reportedFonts_.size() + glyphs_.rendered() + atlas_.grown() + pieces_.made() +
         layouts_.made() + grown_;
}

namespace {

std::filesystem::path faceFile(const std::filesystem::path& regular, int face) {
  // A family's faces lie beside its regular file: Name-Regular.ttf, Name-Bold.ttf,
  // Name-Italic.ttf, Name-BoldItalic.ttf. A file not named so is a family of one face.
  static constexpr std::string_view kRegular = "-Regular";
  static constexpr const char* kFaces[] = {"-Regular", "-Bold", "-Italic", "-BoldItalic"};
  const std::string stem = regular.stem().string();
  if (face == 0 || stem.size() <= kRegular.size() || !stem.ends_with(kRegular)) return {};
  return regular.parent_path() / (stem.substr(0, stem.size() - kRegular.size()) + kFaces[face] + regular.extension().string());
}

}  // namespace

TextPainter::SetFont TextPainter::font(std::string_view name, int pixelSize, int face) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  face &= TTF_STYLE_BOLD | TTF_STYLE_ITALIC;
  const int sizeAndFace = pixelSize * 4 + face;
  if (auto it = fontFor_.find(std::pair<std::string_view, int>(name, sizeAndFace)); it != fontFor_.end()) return it->second;
  // A name, size and face not asked for before: open its face's file when the family has one,
  // else its regular font with the face made by SDL_ttf; an unknown name is the default's.
  const std::string file(name);
  const std::filesystem::path regular = file.empty() ? defaultFont_ : fontsDir_ / (file + ".ttf");
  SetFont found;
  if (!file.empty() && !std::filesystem::is_regular_file(regular)) {
    if (reportedFonts_.insert(file).second) log_.error("no font file " + regular.string() + ": labels naming it use the default font");
    found = font({}, pixelSize, face);
  } else if (const std::filesystem::path own = faceFile(regular, face); !own.empty() && std::filesystem::is_regular_file(own)) {
    if (FontPtr f{TTF_OpenFont(own.string().c_str(), pixelSize)}) found = {fonts_.emplace_back(std::move(f)).get(), 0};
  }
  if (!found.font && face != 0) {
    found = {font(name, pixelSize, 0).font, face};
  } else if (!found.font) {
    FontPtr f(TTF_OpenFont(regular.string().c_str(), pixelSize));
    if (f) found = {fonts_.emplace_back(std::move(f)).get(), 0};
    else if (!file.empty()) found = font({}, pixelSize, 0);
  }
  if (found.font) fontFor_.emplace(std::make_pair(file, sizeAndFace), found);
  return found;
}

void TextPainter::makeLayout(Layout& layout, const engine::Text& text, float wrapWidth, float pixelsPerUnit) {
  ++laidOut_;
  const bool labelBold = text.fontStyle == FontStyle::Bold || text.fontStyle == FontStyle::BoldAndItalic;
  const bool labelItalic = text.fontStyle == FontStyle::Italic || text.fontStyle == FontStyle::BoldAndItalic;
  const float spacing = std::isfinite(text.lineSpacing) ? text.lineSpacing : 1.f;

  // Words, spaces and line breaks, each with the style of its run.
  items_.clear();
  for (const TextRun& run : richText_.parse(text.text(), text.richText)) {
    const float units = static_cast<float>(run.size.value_or(text.fontSize));
    const int px = std::clamp(static_cast<int>(std::lround(units * pixelsPerUnit)), 1, kMaxPixelSize);
    const SetFont set = font(text.font, px, ttfStyle(labelBold || run.bold, labelItalic || run.italic));
    TTF_Font* f = set.font;
    if (!f) continue;
    const int style = set.style;
    size_t i = 0;
    while (i < run.text.size()) {
      const char c = run.text[i];
      if (c == '\n' || c == ' ') {
        items_.push_back({run.text.substr(i, 1), f, style, px, run.color, c == ' ', c == '\n'});
        ++i;
        continue;
      }
      const size_t end = run.text.find_first_of(" \n", i);
      const size_t stop = end == std::string_view::npos ? run.text.size() : end;
      items_.push_back({run.text.substr(i, stop - i), f, style, px, run.color, false, false});
      i = stop;
    }
  }

  // Lines of items: greedy wrapping at word boundaries; a word wider than the box stays whole.
  lineItems_.clear();
  lineStarts_.assign(1, 0);
  spaces_.clear();
  bool wrapped = false, lineEmpty = true;
  float lineWidth = 0, pendingSpace = 0;
  for (uint32_t k = 0; k < items_.size(); ++k) {
    const Item& it = items_[k];
    if (it.newline) {
      lineStarts_.push_back(static_cast<uint32_t>(lineItems_.size()));
      lineEmpty = true;
      lineWidth = pendingSpace = 0;
      spaces_.clear();
      continue;
    }
    const float w = static_cast<float>(measure(it.font, it.style, it.text));
    if (it.space) {
      spaces_.push_back(k);
      pendingSpace += w;
      continue;
    }
    if (!lineEmpty && wrapWidth > 0 && lineWidth + pendingSpace + w > wrapWidth + 0.5f) {
      wrapped = true;
      lineStarts_.push_back(static_cast<uint32_t>(lineItems_.size()));
      lineWidth = 0;
    } else {
      lineItems_.insert(lineItems_.end(), spaces_.begin(), spaces_.end());
      lineWidth += pendingSpace;
    }
    spaces_.clear();
    pendingSpace = 0;
    lineItems_.push_back(k);
    lineEmpty = false;
    lineWidth += w;
  }
  lineStarts_.push_back(static_cast<uint32_t>(lineItems_.size()));

  layout.chars.clear();
  layout.pieces.clear();
  layout.lines.clear();
  layout.height = 0;
  const int fallbackPx = std::clamp(static_cast<int>(std::lround(static_cast<float>(text.fontSize) * pixelsPerUnit)), 1, kMaxPixelSize);
  TTF_Font* fallback = font(text.font, fallbackPx, ttfStyle(labelBold, labelItalic)).font;
  for (size_t l = 0; l + 1 < lineStarts_.size(); ++l) {
    Line line;
    line.firstPiece = static_cast<uint32_t>(layout.pieces.size());
    for (uint32_t k = lineStarts_[l]; k < lineStarts_[l + 1]; ++k) {
      const Item& it = items_[lineItems_[k]];
      if (layout.pieces.size() > line.firstPiece) {
        Placed& last = layout.pieces.back();
        if (last.font == it.font && last.style == it.style && last.color == it.color) {
          layout.chars += it.text;
          last.length += static_cast<uint32_t>(it.text.size());
          continue;
        }
      }
      layout.pieces.push_back({static_cast<uint32_t>(layout.chars.size()), static_cast<uint32_t>(it.text.size()), it.font, it.style,
                               it.pixelSize, 0.f, it.color});
      layout.chars += it.text;
    }
    line.pieceCount = static_cast<uint32_t>(layout.pieces.size()) - line.firstPiece;
    float x = 0;
    for (uint32_t k = line.firstPiece; k < line.firstPiece + line.pieceCount; ++k) {
      Placed& p = layout.pieces[k];
      p.x = x;
      x += static_cast<float>(measure(p.font, p.style, std::string_view(layout.chars).substr(p.begin, p.length)));
      line.height = std::max(line.height, static_cast<float>(TTF_FontLineSkip(p.font)) * spacing);
      line.ascent = std::max(line.ascent, static_cast<float>(TTF_FontAscent(p.font)));
      line.inkHeight = std::max(line.inkHeight, static_cast<float>(TTF_FontHeight(p.font)));
    }
    if (line.pieceCount == 0 && fallback) {
      line.height = static_cast<float>(TTF_FontLineSkip(fallback)) * spacing;
      line.ascent = static_cast<float>(TTF_FontAscent(fallback));
    }
    line.width = x;
    layout.height += line.height;
    layout.lines.push_back(line);
  }
  float widest = 0;
  for (const Line& line : layout.lines) widest = std::max(widest, line.width);
  layout.fitsFrom = wrapped ? wrapWidth : wrapWidth > 0 ? widest : -std::numeric_limits<float>::infinity();
  layout.fitsTo = wrapped ? wrapWidth : std::numeric_limits<float>::infinity();
}

// Draws the text into the shared pixels_ buffer and copies it into the atlas, so the buffer is
// free again on return. w and h are set even when there is no ink and the cell comes back empty.
TextAtlas::Cell TextPainter::compose(const Piece& p, int outline, uint32_t rgb, int& w, int& h) {
  const GlyphCache::Line line = glyphs_.measure(p.font, p.style, outline, p.text);
  w = line.w;
  h = line.h;
  if (line.w < 1 || line.h < 1) return {};
  const size_t needed = static_cast<size_t>(line.w) * static_cast<size_t>(line.h);
  if (pixels_.size() < needed) pixels_.resize(needed);
  glyphs_.compose(p.font, p.style, outline, p.text, line, rgb, pixels_.data(), line.w);
  return atlas_.add(pixels_.data(), line.w, line.h, line.w);
}

TextPainter::Piece* TextPainter::piece(const Layout& layout, const Placed& p) {
  const std::string_view text = std::string_view(layout.chars).substr(p.begin, p.length);
  const uint64_t hash = pieceHash(p.font, p.style, text);
  // The font handle also settles the pixel size, since font opens a separate one for each size.
  Piece* found = pieces_.find(hash, [&](const Piece& c) { return c.font == p.font && c.style == p.style && c.text == text; });
  if (!found) {
    Piece& made = pieces_.add(hash);
    made.font = p.font;
    made.style = p.style;
    const size_t held = made.text.capacity();  // an entry taken over keeps its string
    made.text.assign(text);
    if (made.text.capacity() != held) ++grown_;
    made.outlinePx = outlineFor(p.pixelSize);
    // The fill is drawn white and coloured when copied, so one picture serves a label in any
    // colour. The outline carries its own colour and is made at once, whatever colour the text has
    // now.
    made.fill = compose(made, 0, 0xFFFFFF, made.w, made.h);
    made.outline = compose(made, made.outlinePx, kOutlineRgb, made.outlineW, made.outlineH);
    found = &made;
  }
  found->lastUsed = frame_;
  // A piece without a picture stays in the cache, so it is skipped on later frames rather than
  // composed again.
  return found->fill.texture ? found : nullptr;
}

void TextPainter::draw(const engine::Text& text, const PixelBox& given, float pixelsPerUnit, Color color, DrawList& out,
                       bool drifting) {
  if (text.text().empty() || !(pixelsPerUnit > 0.f) || !std::isfinite(pixelsPerUnit)) return;
  // Set at `pixelsPerUnit` (its sizes on steps of 2^(1/8) when drifting), drawn `stretch` times that.
  float stretch = 1.f;
  if (drifting && text.fontSize > 0) {
    const float exact = static_cast<float>(text.fontSize) * pixelsPerUnit;
    const float stepped = std::exp2(std::round(std::log2(exact) * 8.f) / 8.f);
    stretch = exact / stepped;
    pixelsPerUnit /= stretch;
  }
  // The layout is made for the box as it is at the set size.
  const PixelBox box{given.x, given.y, given.w / stretch, given.h / stretch};
  // The layout's key: the text and everything that places its pieces, built in a kept string.
  std::string& key = layoutKey_;
  key.assign(text.text());
  auto field = [&key](auto value) {
    char buffer[32];
    key += '\x1f';
    key.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
  };
  key += '\x1f';
  key += text.font;
  field(text.fontSize);
  field(static_cast<int>(text.fontStyle));
  // A plain label's layout depends on the scale only through its font's pixel size, so a
  // label whose scale drifts (one on a world-space canvas seen in perspective) keeps it;
  // rich text may size its runs on their own and keeps the exact scale.
  field(std::lround(static_cast<float>(text.fontSize) * pixelsPerUnit));
  if (text.richText) field(pixelsPerUnit);
  field(text.lineSpacing);
  key += text.richText ? 'r' : 'p';
  const float wrapWidth = std::round(box.w);
  const uint64_t hash = std::hash<std::string_view>{}(key);
  Layout* found = layouts_.find(hash, [&](const Layout& l) { return l.key == key; });
  if (!found || !(wrapWidth >= found->fitsFrom && wrapWidth <= found->fitsTo)) {
    // A layout made anew, or an entry let go taken over, lays out into the lists it holds.
    if (!found) found = &layouts_.add(hash);
    const size_t held = keptBytes(found->key, found->chars, found->pieces, found->lines);
    found->key.assign(key);
    makeLayout(*found, text, wrapWidth, pixelsPerUnit);
    if (keptBytes(found->key, found->chars, found->pieces, found->lines) != held) ++grown_;
  }
  Layout& layout = *found;
  layout.lastUsed = frame_;
  if (text.shrinkToFit && !shrinking_ && !layout.lines.empty()) {
    // Too wide or too tall at its size: set again at the size that fits (a little under, as
    // font sizes are whole pixels), in the same box.
    float widest = 0;
    for (const Line& line : layout.lines) widest = std::max(widest, line.width);
    const Line& last = layout.lines.back();
    const float tall = layout.height - last.height + last.inkHeight;
    const float ratio = std::min(widest > 0 ? box.w / widest : 1.f, tall > 0 ? box.h / tall : 1.f);
    if (ratio < 1.f && ratio > 0.f) {
      shrinking_ = true;
      draw(text, given, pixelsPerUnit * stretch * ratio * kShrinkMargin, color, out, drifting);
      shrinking_ = false;
      return;
    }
  }

  const int a = static_cast<int>(text.alignment);
  const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  // Positions below are at the set size, from the box's corner; `place` puts them on the output.
  auto place = [&](float at, float origin) { return origin + at * stretch; };
  float y = 0;
  if (row == 1) y += (box.h - layout.height) * 0.5f;
  if (row == 2) y += box.h - layout.height;
  float left = box.w, right = 0, inkTop = y, bottom = y;  // the ink, at the set size from the corner
  for (const Line& line : layout.lines) {
    float x = 0;
    if (column == 1) x += (box.w - line.width) * 0.5f;
    if (column == 2) x += box.w - line.width;
    if (line.pieceCount > 0) {
      left = std::min(left, x);
      right = std::max(right, x + line.width);
      bottom = y + line.inkHeight;
    }
    for (uint32_t k = line.firstPiece; k < line.firstPiece + line.pieceCount; ++k) {
      const Placed& p = layout.pieces[k];
      Piece* pc = piece(layout, p);
      if (!pc) continue;
      const Color c = p.color ? Color{p.color->r, p.color->g, p.color->b, p.color->a * color.a} : color;
      auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
      const float top = y + line.ascent - static_cast<float>(TTF_FontAscent(p.font));
      const float atX = std::round(place(x + p.x, box.x)), atY = std::round(place(top, box.y));
      if (pc->outline.texture && isLight(c)) {
        const float o = static_cast<float>(pc->outlinePx) * stretch;
        const SDL_FRect around{atX - o, atY - o, static_cast<float>(pc->outlineW) * stretch, static_cast<float>(pc->outlineH) * stretch};
        out.addCopy(pc->outline.texture, pc->outline.rect, around, {255, 255, 255, byte(c.a * kOutlineOpacity)});
      }
      const SDL_FRect dst{atX, atY, static_cast<float>(pc->w) * stretch, static_cast<float>(pc->h) * stretch};
      out.addCopy(pc->fill.texture, pc->fill.rect, dst, {byte(c.r), byte(c.g), byte(c.b), byte(c.a)});
    }
    y += line.height;
  }
  // Half a pixel of rounding either way is not an overflow.
  constexpr float kSlack = 1.f;
  if (color.a > 0.f && right > left &&
      (left < -kSlack || right > box.w + kSlack || inkTop < -kSlack || bottom > box.h + kSlack))
    overflows_.push_back({engine::Ref<const engine::Text>(&text), given,
                          {place(left, box.x), place(inkTop, box.y), (right - left) * stretch, (bottom - inkTop) * stretch}});
}

// Call after the frame's draws, since the cells released here may be overwritten by later pieces.
// A piece last used in frame 10 survives the end of frame 40 and goes at the end of frame 41.
void TextPainter::endFrame() {
  pieces_.dropIf([&](const Piece& p) {
    if (frame_ - p.lastUsed <= kKeepFrames) return false;
    atlas_.release(p.fill);
    atlas_.release(p.outline);
    return true;
  });
  layouts_.dropIf([&](const Layout& l) { return frame_ - l.lastUsed > kKeepFrames; });
  // This frame's overflows become the published list, and the older list is emptied for the next
  // frame with its memory kept.
  lastOverflows_.swap(overflows_);
  overflows_.clear();
  ++frame_;
  // Both overflow lists are summed, so swapping them does not look like growth.
  const size_t kept = keptBytes(layoutKey_, items_, lineItems_, lineStarts_, spaces_, pixels_, overflows_, lastOverflows_) +
                      richText_.reservedBytes();
  if (kept != keptBytes_) ++grown_;
  keptBytes_ = kept;
}

}  // namespace frontend
