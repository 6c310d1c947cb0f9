/*
 * Builds pictures of text lines from glyph bitmaps that are rendered once and then kept. measure
 * and compose both walk the text through forEachGlyph, which decodes, looks up and advances the
 * pen, so they agree on every position as long as they get the same font, style, outline and text.
 * The alphas of all glyphs share one growing array, and a glyph holds an offset into it because a
 * pointer would not survive its growth.
 */
#include "frontend/glyph_cache.h"

#include <algorithm>
#include <functional>

namespace frontend {

// `s` must not be empty, as its first byte is read unchecked. Every path consumes at least one
// byte, so a loop that runs until the text is empty ends.
char32_t nextCodePoint(std::string_view& s) {
  constexpr char32_t kReplacement = 0xFFFD;
  const auto lead = static_cast<unsigned char>(s[0]);
  // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that cannot
  // start a sequence.
  int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0) {
    s.remove_prefix(1);
    return kReplacement;
  }
  // The mask keeps the lead byte's payload bits. For the bytes C3 A9 it leaves 3, and 3 << 6 |
  // 0x29 gives U+00E9.
  char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
  size_t i = 1;
  for (; extra > 0; --extra, ++i) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      // Drops only the bytes accepted so far: the one that broke the sequence is decoded afresh by
      // the next call.
      s.remove_prefix(i);
      return kReplacement;
    }
    c = c << 6 | (static_cast<unsigned char>(s[i]) & 0x3F);
  }
  s.remove_prefix(i);
  if ((c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF || c > 0x10FFFF) return kReplacement;
  return c;
}

size_t GlyphCache::KeyHash::operator()(const Key& k) const {
  return std::hash<const void*>{}(k.font) ^ std::hash<uint64_t>{}(k.packed * 0x9E3779B97F4A7C15ULL);
}

const GlyphCache::Glyph* GlyphCache::glyph(TTF_Font* font, int style, int outline, char32_t ch) {
  // The code point takes the low 32 bits, the outline the 16 above them and the style the 8 above
  // those, so the fields cannot overlap.
  const Key key{font, static_cast<uint64_t>(style & 0xff) << 48 | static_cast<uint64_t>(outline & 0xffff) << 32 | ch};
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second.rows < 0 ? nullptr : &it->second;
  ++rendered_;
  Glyph g;
  int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
  // The pen steps by the plain glyph's advance: shaping knows nothing of the emboldening and
  // slanting SDL_ttf adds for styles.
  TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
  TTF_SetFontOutline(font, 0);
  const bool known = TTF_GlyphMetrics32(font, ch, nullptr, nullptr, nullptr, nullptr, &advance) == 0;
  TTF_SetFontStyle(font, style);
  TTF_SetFontOutline(font, outline);
  if (!known || TTF_GlyphMetrics32(font, ch, &minX, &maxX, &minY, &maxY, nullptr) != 0) {
    TTF_SetFontOutline(font, 0);
    // Negative rows mark a glyph the font cannot give. The entry is kept, so later lookups return
    // null without asking SDL_ttf again.
    g.rows = -1;
    glyphs_.emplace(key, g);
    return nullptr;
  }
  const int ascent = TTF_FontAscent(font) - 2 * outline;
  g.advance = advance;
  g.left = minX;
  g.top = maxY - 2 * outline;
  // The box is stored without the outline; measure adds 2 * outline once for the whole line.
  g.width = maxX - minX - 2 * outline;
  g.rows = g.top - minY;
  SurfacePtr surface(TTF_RenderGlyph32_Blended(font, ch, SDL_Color{255, 255, 255, 255}));
  TTF_SetFontOutline(font, 0);
  // If rendering fails, the bitmap stays 0 x 0: the glyph still moves the pen but compose draws
  // nothing for it.
  if (surface && SDL_LockSurface(surface.get()) == 0) {
    // The glyph alone is its own line: its pen origin lies where such a line starts.
    g.originX = (minX < 0 ? -minX : 0) + outline;
    g.originY = std::max(0, g.top - ascent) + outline;
    g.bitmapW = surface->w;
    g.bitmapH = surface->h;
    g.offset = alphas_.size();
    alphas_.resize(alphas_.size() + static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h));
    for (int y = 0; y < surface->h; ++y) {
      // Surface rows may be padded, so they are found by pitch, while the stored alphas are packed
      // at exactly the bitmap's width.
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
      uint8_t* out = alphas_.data() + g.offset + static_cast<size_t>(y) * static_cast<size_t>(surface->w);
      for (int x = 0; x < surface->w; ++x) out[x] = static_cast<uint8_t>(row[x] >> 24);
    }
    SDL_UnlockSurface(surface.get());
  }
  // Elements of an unordered_map stay in place when it rehashes, so the returned pointer remains
  // good as more glyphs are added.
  return &glyphs_.emplace(key, g).first->second;
}

template <class F>
void GlyphCache::forEachGlyph(TTF_Font* font, int style, int outline, std::string_view utf8, F f) {
  int pen = 0;
  while (!utf8.empty()) {
    const Glyph* g = glyph(font, style, outline, nextCodePoint(utf8));
    // A glyph the font lacks is left out and does not move the pen.
    if (!g) continue;
    f(*g, pen);
    pen += g->advance;
  }
}

GlyphCache::Line GlyphCache::measure(TTF_Font* font, int style, int outline, std::string_view utf8) {
  if (utf8.empty()) return {};
  // The font's metrics as the line is set: SDL_ttf reports its ascent with the outline added.
  TTF_SetFontOutline(font, outline);
  const int ascent = TTF_FontAscent(font) - 2 * outline, height = TTF_FontHeight(font);
  TTF_SetFontOutline(font, 0);
  // The box starts at the first pen position and the font's full height, so ink can only enlarge
  // it.
  int minX = 0, maxX = 0, minY = 0, maxY = height, end = 0;
  forEachGlyph(font, style, outline, utf8, [&](const Glyph& g, int pen) {
    const int x = pen + g.left, y = ascent - g.top;
    minX = std::min(minX, x);
    maxX = std::max(maxX, x + g.width);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y + g.rows);
    end = pen + g.advance;
  });
  // Counts the last advance too, so a trailing space widens the line.
  maxX = std::max(maxX, end);
  if (maxX == minX) return {};
  // If the leftmost ink lies at -2 and the outline is 1, the first pen position goes to startX =
  // 3.
  return {maxX - minX + 2 * outline, maxY - minY + 2 * outline, (minX < 0 ? -minX : 0) + outline, (minY < 0 ? -minY : 0) + outline};
}

void GlyphCache::compose(TTF_Font* font, int style, int outline, std::string_view utf8, const Line& line, uint32_t rgb,
                         uint32_t* pixels, int pitch) {
  // The alpha byte must start at zero, because the glyphs' alphas are or-ed into it.
  rgb &= 0x00FFFFFF;
  for (int y = 0; y < line.h; ++y) std::fill_n(pixels + static_cast<ptrdiff_t>(y) * pitch, line.w, rgb);
  forEachGlyph(font, style, outline, utf8, [&](const Glyph& g, int pen) {
    const int x0 = line.startX + pen - g.originX, y0 = line.startY - g.originY;
    // Clips the bitmap to the picture: with x0 = -2 the copy starts at bitmap column 2.
    const int fromX = std::max(0, -x0), toX = std::min(g.bitmapW, line.w - x0);
    const int fromY = std::max(0, -y0), toY = std::min(g.bitmapH, line.h - y0);
    for (int y = fromY; y < toY; ++y) {
      const uint8_t* src = alphas_.data() + g.offset + static_cast<size_t>(y) * static_cast<size_t>(g.bitmapW);
      uint32_t* dst = pixels + static_cast<ptrdiff_t>(y0 + y) * pitch + x0;
      for (int x = fromX; x < toX; ++x) dst[x] |= static_cast<uint32_t>(src[x]) << 24;
    }
  });
}

}  // namespace frontend
