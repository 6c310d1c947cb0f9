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
    font.reset(TTF_OpenFont((defaultAssetsDir() / "fonts" / "DejaVuSans.ttf").string().c_str(), size));
  }
};

// Composes `text` with the cache and expects SDL_ttf's own picture of it: the same size and the
// same alpha at every pixel.
void expectComposedAsRendered(GlyphCache& cache, TTF_Font* font, int style, int outline, const char* text) {
  TTF_SetFontStyle(font, style);
  TTF_SetFontOutline(font, outline);
  SurfacePtr expected(TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255}));
  TTF_SetFontOutline(font, 0);
  ASSERT_TRUE(expected);
  const GlyphCache::Line line = cache.measure(font, style, outline, text);
  ASSERT_EQ(line.w, expected->w);
  ASSERT_EQ(line.h, expected->h);
  std::vector<uint32_t> pixels(static_cast<size_t>(line.w * line.h));
  cache.compose(font, style, outline, text, line, 0xFFFFFF, pixels.data(), line.w);
  int differing = 0;
  for (int y = 0; y < line.h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(expected->pixels) + y * expected->pitch);
    for (int x = 0; x < line.w; ++x) differing += (row[x] >> 24) != (pixels[static_cast<size_t>(y * line.w + x)] >> 24);
  }
  EXPECT_EQ(differing, 0);
}

// A composed line is, pixel for pixel, the picture SDL_ttf renders of it: size, placement of
// every glyph and the alpha where glyphs (or their outlines) overlap.
TEST(GlyphCache, ComposesALineAsSdlTtfRendersIt) {
  struct Case {
    int size, style, outline;
    const char* text;
  };
  const Case cases[] = {
      {40, TTF_STYLE_NORMAL, 0, "Wave 3: AV Te To fi"},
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
    expectComposedAsRendered(cache, f.font.get(), c.style, c.outline, c.text);
  }
  const uint64_t rendered = cache.rendered();
  Font& again = fonts.emplace_back(40);
  cache.measure(again.font.get(), TTF_STYLE_NORMAL, 0, "3210");
  EXPECT_EQ(cache.rendered(), rendered + 4) << "a font opened anew has glyphs of its own";
  cache.measure(again.font.get(), TTF_STYLE_NORMAL, 0, "0123");
  EXPECT_EQ(cache.rendered(), rendered + 4) << "each glyph is rendered once";
}

// One font and one cache for every variant of the same letters, as the painter asks for a
// label's outline and then its fill: each variant keeps glyphs of its own.
TEST(GlyphCache, PlainOutlinedAndStyledGlyphsOfOneFontStayApart) {
  GlyphCache cache;
  Font f(40);
  ASSERT_TRUE(f.font);
  struct Variant {
    int style, outline;
  };
  const Variant variants[] = {{TTF_STYLE_NORMAL, 0}, {TTF_STYLE_NORMAL, 3}, {TTF_STYLE_BOLD, 0}, {TTF_STYLE_BOLD, 3},
                              {TTF_STYLE_NORMAL, 0}, {TTF_STYLE_NORMAL, 1}};
  for (const Variant& v : variants) {
    SCOPED_TRACE("style " + std::to_string(v.style) + " outline " + std::to_string(v.outline));
    expectComposedAsRendered(cache, f.font.get(), v.style, v.outline, "A8g");
  }
}

TEST(GlyphCache, DecodesUtf8AndReplacesWhatIsMalformed) {
  const std::string text = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x99\x82\xff\xc3";
  std::string_view rest = text;
  std::vector<char32_t> got;
  while (!rest.empty()) got.push_back(nextCodePoint(rest));
  EXPECT_EQ(got, (std::vector<char32_t>{U'a', 0xE9, 0x20AC, 0x1F642, 0xFFFD, 0xFFFD}));
}

}  // namespace
}  // namespace frontend::test
