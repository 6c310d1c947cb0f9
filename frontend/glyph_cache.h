#pragma once
// GlyphCache: the glyphs of the fonts labels are set in, each rendered once by SDL_ttf (per
// font, style and outline width) and kept as an alpha bitmap, so that a line of text can be
// measured and composed from them with no call into SDL_ttf and no allocation. Composing
// follows SDL_ttf's own blended rendering of a line, on whole pixels: glyphs stand on pen
// positions that are the sum of the plain style's advances, their alphas are combined with a
// bitwise or, and the picture's size and origin are worked out as TTF_RenderUTF8_Blended
// works them out. SDL_ttf's shaping may also kern a pair and place a glyph on a fraction of
// a pixel, so a composed line is that line's picture to within a pixel of each glyph's place.
//
// Fonts must outlive the cache.

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "frontend/sdl_handles.h"

namespace frontend {

class GlyphCache {
 public:
  // One glyph as SDL_ttf lays it out: its ink box from the pen position (x) and from the
  // font's ascent line (y, down), and its alpha bitmap.
  struct Glyph {
    int advance = 0;       // the pen's step to the next glyph
    int left = 0, top = 0;  // the ink's left edge right of the pen; its top above the baseline
    int width = 0, rows = 0;
    // The bitmap: bitmapW x bitmapH alphas from `offset`, the pen's origin (at the top of the
    // line) at originX, originY in it.
    int bitmapW = 0, bitmapH = 0, originX = 0, originY = 0;
    size_t offset = 0;
  };

  // A line of one font and style: its picture's size and where the first pen position lies
  // in it, as TTF_RenderUTF8_Blended makes it. An empty line measures 0 x 0.
  struct Line {
    int w = 0, h = 0;
    int startX = 0, startY = 0;
  };

  // The glyph of `ch`, rendered on first use; null when the font has none to show.
  const Glyph* glyph(TTF_Font* font, int style, int outline, char32_t ch);

  // Measures `utf8` set in `font` (style as TTF_SetFontStyle, outline in pixels).
  Line measure(TTF_Font* font, int style, int outline, std::string_view utf8);

  // Composes `utf8` into `pixels` (line.w x line.h, rows `pitch` pixels apart, ARGB): every
  // pixel gets `rgb` and the glyphs' combined alpha. `line` is what measure() gave.
  void compose(TTF_Font* font, int style, int outline, std::string_view utf8, const Line& line, uint32_t rgb,
               uint32_t* pixels, int pitch);

  // Glyphs rendered so far.
  uint64_t rendered() const { return rendered_; }

 private:
  struct Key {
    TTF_Font* font;
    uint64_t packed;  // style, outline and code point
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  // Calls `f(glyph, pen)` for each glyph of the line, pen from the line's first position.
  template <class F>
  void forEachGlyph(TTF_Font* font, int style, int outline, std::string_view utf8, F f);

  std::unordered_map<Key, Glyph, KeyHash> glyphs_;
  std::vector<uint8_t> alphas_;
  uint64_t rendered_ = 0;
};

// Decodes one code point from the front of `s`, advancing it; malformed bytes give U+FFFD.
char32_t nextCodePoint(std::string_view& s);

}  // namespace frontend
