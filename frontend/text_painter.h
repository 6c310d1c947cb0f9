#pragma once
// TextPainter: lays out and paints labels on one SDL_Renderer. Fonts are opened once per
// size (SDL_ttf); their glyphs are rendered once each (glyph_cache.h) and every piece of text
// of one style is composed from them into a cell of a shared texture (text_atlas.h), white,
// and tinted when drawn, so a label whose colour fades costs nothing new. A label drawn
// before with the same text and style reuses its layout and pieces; one whose text changes
// (a counter ticking) is laid out and composed anew into memory let go by texts no longer
// shown, so once the caches have grown to what a scene shows at a time, painting labels
// allocates nothing, whatever their texts do. Pieces and layouts not used for a while are let
// go (see endFrame), so counters that change every frame do not grow the caches without end.
//
// Light labels (a fill brighter than mid-grey) get a dark outline about a fifteenth of their
// pixel size wide (at least one pixel), so scores, hit points and popups read over bright
// sky and dark ground alike; dark labels sit on light panels and get none. The outline is a
// second picture of the piece, composed with it and kept with it.
//
// Fonts: a label's font name is a file <fontsDir>/<name>.ttf; an empty or unknown name uses
// the default font (an unknown name is reported once). Bold and italic labels are set in the
// family's own face files when it has them (beside a Name-Regular.ttf: Name-Bold.ttf,
// Name-Italic.ttf, Name-BoldItalic.ttf), else SDL_ttf slants and emboldens the regular face.
// The renderer must outlive the painter.

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"
#include "frontend/draw_list.h"
#include "frontend/glyph_cache.h"
#include "frontend/keyed_pool.h"
#include "frontend/rich_text.h"
#include "frontend/sdl_handles.h"
#include "frontend/text_atlas.h"

namespace frontend {

// A box on the output in SDL pixels (origin top-left, y down).
struct PixelBox {
  float x = 0, y = 0, w = 0, h = 0;
};

class TextPainter {
 public:
  // Throws std::runtime_error naming the file when the default font cannot be opened.
  TextPainter(SDL_Renderer* renderer, const std::filesystem::path& defaultFont, engine::Log& log);

  // Adds the label to `out` in `box`, its font sizes multiplied by `pixelsPerUnit` (output
  // pixels per canvas unit), in `color` (the label's draw colour) unless markup overrides it.
  // A label whose scale drifts from frame to frame (`drifting`: on a world-space canvas) is
  // set in one of a few font sizes, about 9% apart, and its pieces are scaled to the size
  // asked for, so it does not make new pieces for every pixel size it passes through. A label
  // that shrinks to fit is set at the size that fits when its own does not.
  void draw(const engine::Text& text, const PixelBox& box, float pixelsPerUnit, engine::Color color, DrawList& out,
            bool drifting = false);

  // The default font at a pixel size (opened once), or nullptr.
  TTF_Font* defaultFont(int pixelSize) { return font({}, pixelSize, 0).font; }

  // Forgets pieces and layouts unused for the last few frames.
  void endFrame();

  // A label of the last painted frame whose lines do not fit its box: a word wider than the
  // box, or more lines than its height holds. Such a label spills over what lies beside it.
  struct Overflow {
    engine::Ref<const engine::Text> text;
    PixelBox box;    // where it was asked to fit
    PixelBox lines;  // what its lines cover
  };
  // The overflowing visible labels of the frame before the last endFrame.
  const std::vector<Overflow>& overflows() const { return lastOverflows_; }

  size_t cachedPieces() const { return pieces_.size(); }
  // How often the caches grew so far (fonts opened or named, glyphs rendered, pages and
  // shelves of the atlas, entries of the pools, the memory of an entry taken over or of a
  // kept list): a frame that grows none shows only what fits in memory the painter already
  // holds.
  uint64_t madeSoFar() const;
  // Layouts made so far, new texts and old ones alike.
  uint64_t laidOutSoFar() const { return laidOut_; }
  size_t openFonts() const { return fonts_.size(); }

 private:
  struct Piece {  // one run of text in one font and style, composed into the atlas
    TTF_Font* font = nullptr;
    int style = 0;
    std::string text;
    TextAtlas::Cell fill, outline;  // the outline: the glyphs grown by outlinePx on every side
    int w = 0, h = 0;
    int outlinePx = 0, outlineW = 0, outlineH = 0;
    uint64_t lastUsed = 0;
  };
  struct Placed {  // one piece of a laid-out line
    uint32_t begin = 0, length = 0;  // its text in the layout's characters
    TTF_Font* font = nullptr;
    int style = 0;
    int pixelSize = 0;
    float x = 0;  // from the line's start
    std::optional<engine::Color> color;
  };
  struct Line {
    uint32_t firstPiece = 0, pieceCount = 0;
    float width = 0, height = 0, ascent = 0;
    float inkHeight = 0;  // ascent and descent of its tallest font, without the line gap
  };
  struct Layout {
    std::string key;
    std::string chars;  // the shown text of its pieces, one after the other
    std::vector<Placed> pieces;
    std::vector<Line> lines;
    float height = 0;
    // The box widths its line breaks hold for: from its widest line up when nothing wrapped,
    // else just the width it was made for. A label moving or growing on the screen keeps it.
    float fitsFrom = 0, fitsTo = 0;
    uint64_t lastUsed = 0;
  };
  struct Item {  // a word, a space or a line break, with the style of its run
    std::string_view text;
    TTF_Font* font;
    int style;
    int pixelSize;
    std::optional<engine::Color> color;
    bool space, newline;
  };

  // A font at a pixel size in a face (TTF_STYLE_BOLD and TTF_STYLE_ITALIC bits), and the
  // style SDL_ttf still has to give it: none when the family has a file of that face.
  struct SetFont {
    TTF_Font* font = nullptr;
    int style = 0;
  };
  SetFont font(std::string_view name, int pixelSize, int face);
  void makeLayout(Layout& layout, const engine::Text& text, float wrapWidth, float pixelsPerUnit);
  Piece* piece(const Layout& layout, const Placed& p);
  int measure(TTF_Font* font, int style, std::string_view text) { return glyphs_.measure(font, style, 0, text).w; }
  TextAtlas::Cell compose(const Piece& p, int outline, uint32_t rgb, int& w, int& h);

  SDL_Renderer* renderer_;
  std::filesystem::path defaultFont_;
  std::filesystem::path fontsDir_;
  engine::Log& log_;
  std::vector<FontPtr> fonts_;
  // The font each asked-for name, size and face is set in (an unknown name: the default
  // font's), keyed by the name and pixelSize * 4 + face.
  struct FontOrder {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      if (a.second != b.second) return a.second < b.second;
      return std::string_view(a.first) < std::string_view(b.first);
    }
  };
  std::map<std::pair<std::string, int>, SetFont, FontOrder> fontFor_;
  std::set<std::string, std::less<>> reportedFonts_;
  GlyphCache glyphs_;
  TextAtlas atlas_;
  KeyedPool<Piece> pieces_;
  KeyedPool<Layout> layouts_;
  std::string layoutKey_;  // reused for every lookup
  // Kept between layouts so that laying one out allocates nothing.
  RichTextParser richText_;
  std::vector<Item> items_;
  std::vector<uint32_t> lineItems_, lineStarts_, spaces_;
  std::vector<uint32_t> pixels_;  // a piece's picture before it goes to the atlas
  std::vector<Overflow> overflows_, lastOverflows_;
  uint64_t frame_ = 1;
  uint64_t laidOut_ = 0;
  bool shrinking_ = false;  // drawing a label again at the size that fits its box
  // Times a kept list or an entry's members grew, and what the kept lists held at the last
  // endFrame (kept_bytes.h).
  uint64_t grown_ = 0;
  size_t keptBytes_ = 0;
};

}  // namespace frontend
