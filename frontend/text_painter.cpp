#include "frontend/text_painter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/std_compat.h"
#include "frontend/rich_text.h"

namespace frontend {

using engine::Color;
using engine::FontStyle;
using engine::TextAnchor;

namespace {

constexpr int kMaxPixelSize = 512;
// Frames a piece or layout may go unused before it is let go.
constexpr uint64_t kKeepFrames = 30;

// The outline's width for a font of `pixelSize` pixels.
int outlineFor(int pixelSize) { return std::max(1, static_cast<int>(std::lround(pixelSize / 15.0))); }
constexpr SDL_Color kOutline{14, 18, 28, 255};
constexpr float kOutlineOpacity = 0.85f;

bool isLight(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b > 0.5f; }

int ttfStyle(bool bold, bool italic) { return (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0); }

int measure(TTF_Font* font, int style, const std::string& text) {
  if (text.empty()) return 0;
  TTF_SetFontStyle(font, style);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

}  // namespace

TextPainter::TextPainter(SDL_Renderer* renderer, const std::filesystem::path& defaultFont, engine::Log& log)
    : renderer_(renderer), defaultFont_(defaultFont), fontsDir_(defaultFont.parent_path()), log_(log) {
  if (!renderer_) throw std::invalid_argument("the text painter needs a renderer");
  if (!TTF_WasInit() && TTF_Init() != 0) throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
  if (!font({}, 16)) throw std::runtime_error("cannot open the default font " + defaultFont_.string() + ": " + TTF_GetError());
}

TTF_Font* TextPainter::font(const std::string& name, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  std::string file = name;
  if (!file.empty() && !std::filesystem::is_regular_file(fontsDir_ / (file + ".ttf"))) {
    if (reportedFonts_.insert(file).second) log_.error("no font file " + (fontsDir_ / (file + ".ttf")).string() + ": labels naming it use the default font");
    file.clear();
  }
  auto key = std::make_pair(file, pixelSize);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second.get();
  const std::filesystem::path path = file.empty() ? defaultFont_ : fontsDir_ / (file + ".ttf");
  FontPtr f(TTF_OpenFont(path.string().c_str(), pixelSize));
  if (!f) {
    if (file.empty()) return nullptr;
    return font({}, pixelSize);
  }
  return fonts_.emplace(key, std::move(f)).first->second.get();
}

TextPainter::Layout TextPainter::makeLayout(const engine::Text& text, float wrapWidth, float pixelsPerUnit) {
  ++made_;
  const bool labelBold = text.fontStyle == FontStyle::Bold || text.fontStyle == FontStyle::BoldAndItalic;
  const bool labelItalic = text.fontStyle == FontStyle::Italic || text.fontStyle == FontStyle::BoldAndItalic;
  const float spacing = std::isfinite(text.lineSpacing) ? text.lineSpacing : 1.f;

  // Words, spaces and line breaks, each with the style of its run.
  struct Item {
    std::string text;
    TTF_Font* font;
    int style;
    int pixelSize;
    std::optional<Color> color;
    size_t run;
    bool space, newline;
  };
  std::vector<Item> items;
  const std::vector<TextRun> runs = parseRichText(text.text(), text.richText);
  for (size_t r = 0; r < runs.size(); ++r) {
    const TextRun& run = runs[r];
    const float units = static_cast<float>(run.size.value_or(text.fontSize));
    const int px = std::clamp(static_cast<int>(std::lround(units * pixelsPerUnit)), 1, kMaxPixelSize);
    TTF_Font* f = font(text.font, px);
    if (!f) continue;
    const int style = ttfStyle(labelBold || run.bold, labelItalic || run.italic);
    size_t i = 0;
    while (i < run.text.size()) {
      const char c = run.text[i];
      if (c == '\n' || c == ' ') {
        items.push_back({std::string(1, c), f, style, px, run.color, r, c == ' ', c == '\n'});
        ++i;
        continue;
      }
      const size_t end = run.text.find_first_of(" \n", i);
      const size_t stop = end == std::string::npos ? run.text.size() : end;
      items.push_back({run.text.substr(i, stop - i), f, style, px, run.color, r, false, false});
      i = stop;
    }
  }

  Layout layout;
  // Lines of items: greedy wrapping at word boundaries; a word wider than the box stays whole.
  std::vector<std::vector<const Item*>> lines(1);
  bool wrapped = false;
  float lineWidth = 0, pendingSpace = 0;
  std::vector<const Item*> spaces;
  for (const Item& it : items) {
    if (it.newline) {
      lines.emplace_back();
      lineWidth = pendingSpace = 0;
      spaces.clear();
      continue;
    }
    const float w = static_cast<float>(measure(it.font, it.style, it.text));
    if (it.space) {
      spaces.push_back(&it);
      pendingSpace += w;
      continue;
    }
    if (!lines.back().empty() && wrapWidth > 0 && lineWidth + pendingSpace + w > wrapWidth + 0.5f) {
      wrapped = true;
      lines.emplace_back();
      lineWidth = 0;
    } else {
      for (const Item* s : spaces) lines.back().push_back(s);
      lineWidth += pendingSpace;
    }
    spaces.clear();
    pendingSpace = 0;
    lines.back().push_back(&it);
    lineWidth += w;
  }

  for (const auto& items_ : lines) {
    Line line;
    for (const Item* it : items_) {
      if (!line.pieces.empty()) {
        Placed& last = line.pieces.back();
        if (last.font == it->font && last.style == it->style && last.color == it->color) {
          last.text += it->text;
          continue;
        }
      }
      line.pieces.push_back({it->text, it->font, it->style, it->pixelSize, 0.f, it->color});
    }
    float x = 0;
    int fallbackPx = std::clamp(static_cast<int>(std::lround(static_cast<float>(text.fontSize) * pixelsPerUnit)), 1, kMaxPixelSize);
    TTF_Font* fallback = font(text.font, fallbackPx);
    for (Placed& p : line.pieces) {
      p.x = x;
      x += static_cast<float>(measure(p.font, p.style, p.text));
      line.height = std::max(line.height, static_cast<float>(TTF_FontLineSkip(p.font)) * spacing);
      line.ascent = std::max(line.ascent, static_cast<float>(TTF_FontAscent(p.font)));
      line.inkHeight = std::max(line.inkHeight, static_cast<float>(TTF_FontHeight(p.font)));
    }
    if (line.pieces.empty() && fallback) {
      line.height = static_cast<float>(TTF_FontLineSkip(fallback)) * spacing;
      line.ascent = static_cast<float>(TTF_FontAscent(fallback));
    }
    line.width = x;
    layout.height += line.height;
    layout.lines.push_back(std::move(line));
  }
  float widest = 0;
  for (const Line& line : layout.lines) widest = std::max(widest, line.width);
  layout.fitsFrom = wrapped ? wrapWidth : wrapWidth > 0 ? widest : -std::numeric_limits<float>::infinity();
  layout.fitsTo = wrapped ? wrapWidth : std::numeric_limits<float>::infinity();
  return layout;
}

TextPainter::Piece* TextPainter::piece(const Placed& p) {
  auto it = pieces_.find(std::make_tuple(p.font, p.style, std::string_view(p.text)));
  if (it == pieces_.end()) {
    ++made_;
    TTF_SetFontStyle(p.font, p.style);
    SurfacePtr surface(TTF_RenderUTF8_Blended(p.font, p.text.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!surface) return nullptr;
    TexturePtr texture(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    Piece made{std::move(texture), nullptr, surface->w, surface->h, outlineFor(p.pixelSize), 0, 0, 0};
    TTF_SetFontOutline(p.font, made.outlinePx);
    SurfacePtr grown(TTF_RenderUTF8_Blended(p.font, p.text.c_str(), kOutline));
    TTF_SetFontOutline(p.font, 0);
    if (grown) {
      made.outline.reset(SDL_CreateTextureFromSurface(renderer_, grown.get()));
      made.outlineW = grown->w;
      made.outlineH = grown->h;
    }
    if (made.outline) SDL_SetTextureBlendMode(made.outline.get(), SDL_BLENDMODE_BLEND);
    it = pieces_.emplace(std::make_tuple(p.font, p.style, p.text), std::move(made)).first;
  }
  it->second.lastUsed = frame_;
  return &it->second;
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
  auto it = layouts_.find(key);
  if (it == layouts_.end())
    it = layouts_.emplace(key, makeLayout(text, wrapWidth, pixelsPerUnit)).first;
  else if (!(wrapWidth >= it->second.fitsFrom && wrapWidth <= it->second.fitsTo))
    it->second = makeLayout(text, wrapWidth, pixelsPerUnit);
  Layout& layout = it->second;
  layout.lastUsed = frame_;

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
    if (!line.pieces.empty()) {
      left = std::min(left, x);
      right = std::max(right, x + line.width);
      bottom = y + line.inkHeight;
    }
    for (const Placed& p : line.pieces) {
      Piece* pc = piece(p);
      if (!pc) continue;
      const Color c = p.color ? Color{p.color->r, p.color->g, p.color->b, p.color->a * color.a} : color;
      auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
      const float top = y + line.ascent - static_cast<float>(TTF_FontAscent(p.font));
      const float atX = std::round(place(x + p.x, box.x)), atY = std::round(place(top, box.y));
      if (pc->outline && isLight(c)) {
        const float o = static_cast<float>(pc->outlinePx) * stretch;
        const SDL_FRect around{atX - o, atY - o, static_cast<float>(pc->outlineW) * stretch, static_cast<float>(pc->outlineH) * stretch};
        out.addCopy(pc->outline.get(), around, {255, 255, 255, byte(c.a * kOutlineOpacity)});
      }
      const SDL_FRect dst{atX, atY, static_cast<float>(pc->w) * stretch, static_cast<float>(pc->h) * stretch};
      out.addCopy(pc->texture.get(), dst, {byte(c.r), byte(c.g), byte(c.b), byte(c.a)});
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

void TextPainter::endFrame() {
  std::erase_if(pieces_, [&](const auto& kv) { return frame_ - kv.second.lastUsed > kKeepFrames; });
  std::erase_if(layouts_, [&](const auto& kv) { return frame_ - kv.second.lastUsed > kKeepFrames; });
  lastOverflows_.swap(overflows_);
  overflows_.clear();
  ++frame_;
}

}  // namespace frontend
