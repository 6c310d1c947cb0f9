#include "frontend/glyph_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/scene_renderer.h"

namespace frontend::test {
namespace {

struct Font {
  FontPtr font;
  explicit Font(int size) {
    if (!TTF_WasInit()) TTF_Init();
    font.reset(TTF_OpenFont((defaultAssetsDir() / "fonts" / "OpenSans-Regular.ttf").string().c_str(), size));
  }
};

// A composed line is the picture SDL_ttf renders of it, each glyph within a pixel of its place
// (SDL_ttf's shaping places glyphs on fractions of a pixel; the cache sets them on whole
// pixels): the same height and baseline, a width a pixel apart at most, about the same ink in
// every row, and the ink's middle and every column's ink within a pixel of SDL_ttf's. The
// texts hold no pair the font kerns: the cache sets none.
TEST(GlyphCache, ComposesALineAsSdlTtfRendersIt) {
  struct Case {
    int size, style, outline;
    const char* text;
  };
  const Case cases[] = {
      {40, TTF_STYLE_NORMAL, 0, "jump 3: 120 fix"},
      {40, TTF_STYLE_NORMAL, 3, "1234567890"},
      {23, TTF_STYLE_BOLD, 0, "Coins 120"},
      {23, TTF_STYLE_BOLD, 2, "jqy Level 7"},
      {64, TTF_STYLE_ITALIC, 0, "fly"},
      {18, TTF_STYLE_BOLD | TTF_STYLE_ITALIC, 1, "x\xc3\xa9\xe2\x82\xac"},  // accented and euro sign
      {12, TTF_STYLE_NORMAL, 1, " "},
  };
  GlyphCache cache;
  std::vector<Font> fonts;  // all open while the cache lives, as the painter keeps them
  fonts.reserve(std::size(cases) + 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.size) + " style " + std::to_string(c.style) + " outline " +
                 std::to_string(c.outline));
    Font& f = fonts.emplace_back(c.size);
    ASSERT_TRUE(f.font);
    TTF_SetFontStyle(f.font.get(), c.style);
    TTF_SetFontOutline(f.font.get(), c.outline);
    SurfacePtr expected(TTF_RenderUTF8_Blended(f.font.get(), c.text, SDL_Color{255, 255, 255, 255}));
    TTF_SetFontOutline(f.font.get(), 0);
    ASSERT_TRUE(expected);
    const GlyphCache::Line line = cache.measure(f.font.get(), c.style, c.outline, c.text);
    EXPECT_NEAR(line.w, expected->w, 1);
    ASSERT_EQ(line.h, expected->h);
    std::vector<uint32_t> pixels(static_cast<size_t>(line.w * line.h));
    cache.compose(f.font.get(), c.style, c.outline, c.text, line, 0xFFFFFF, pixels.data(), line.w);
    // Ink by row and by column, in alpha units, of both pictures.
    std::vector<double> rows(static_cast<size_t>(line.h)), expectedRows(rows.size());
    std::vector<double> columns(static_cast<size_t>(std::max(line.w, expected->w)) + 2), expectedColumns(columns.size());
    for (int y = 0; y < line.h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(expected->pixels) + y * expected->pitch);
      for (int x = 0; x < expected->w; ++x) {
        expectedRows[static_cast<size_t>(y)] += row[x] >> 24;
        expectedColumns[static_cast<size_t>(x) + 1] += row[x] >> 24;
      }
      for (int x = 0; x < line.w; ++x) {
        rows[static_cast<size_t>(y)] += pixels[static_cast<size_t>(y * line.w + x)] >> 24;
        columns[static_cast<size_t>(x) + 1] += pixels[static_cast<size_t>(y * line.w + x)] >> 24;
      }
    }
    double ink = 0, expectedInk = 0, middle = 0, expectedMiddle = 0;
    for (size_t x = 0; x < columns.size(); ++x) {
      ink += columns[x];
      expectedInk += expectedColumns[x];
      middle += columns[x] * static_cast<double>(x);
      expectedMiddle += expectedColumns[x] * static_cast<double>(x);
    }
    if (expectedInk == 0) {
      EXPECT_EQ(ink, 0) << "a line SDL_ttf draws blank is blank";
      continue;
    }
    EXPECT_NEAR(ink, expectedInk, 0.03 * expectedInk) << "the same glyphs";
    EXPECT_NEAR(middle / ink, expectedMiddle / expectedInk, 1.0) << "the ink in the same place";
    // Rows: the same ink on each, up to what glyphs overlapping by a pixel more or less change.
    for (size_t y = 0; y < rows.size(); ++y) EXPECT_NEAR(rows[y], expectedRows[y], 0.2 * expectedRows[y] + 2 * 255) << "row " << y;
    // Columns: each column's ink lies within a pixel of a column of SDL_ttf's ink.
    for (size_t x = 1; x + 1 < columns.size(); ++x) {
      const bool near = (columns[x] > 0) == (expectedColumns[x - 1] > 0 || expectedColumns[x] > 0 || expectedColumns[x + 1] > 0) ||
                        columns[x] == 0;
      EXPECT_TRUE(near) << "ink in column " << x - 1 << " where SDL_ttf has none within a pixel";
    }
  }
  const uint64_t rendered = cache.rendered();
  Font& again = fonts.emplace_back(40);
  cache.measure(again.font.get(), TTF_STYLE_NORMAL, 0, "3210");
  EXPECT_EQ(cache.rendered(), rendered + 4) << "a font opened anew has glyphs of its own";
  cache.measure(again.font.get(), TTF_STYLE_NORMAL, 0, "0123");
  EXPECT_EQ(cache.rendered(), rendered + 4) << "each glyph is rendered once";
}

TEST(GlyphCache, DecodesUtf8AndReplacesWhatIsMalformed) {
  // One, two, three and four byte sequences, then a byte that UTF-8 never uses and a lead byte cut
  // off by the end; the last two each give one U+FFFD.
  const std::string text = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x99\x82\xff\xc3";
  std::string_view rest = text;
  std::vector<char32_t> got;
  while (!rest.empty()) got.push_back(nextCodePoint(rest));
  EXPECT_EQ(got, (std::vector<char32_t>{U'a', 0xE9, 0x20AC, 0x1F642, 0xFFFD, 0xFFFD}));
}

}  // namespace
}  // namespace frontend::test
