#pragma once
// TextPainter: lays out and paints labels with SDL_ttf on one SDL_Renderer. Fonts are opened
// once per size; each piece of text of one style becomes a white texture kept across frames
// and tinted when drawn, so a label whose colour fades costs no new texture. Pieces and
// layouts not used for a while are let go (see endFrame), so counters that change every
// frame do not grow the caches without end.
//
// Light labels (a fill brighter than mid-grey) get a dark outline about a fifteenth of their
// pixel size wide (at least one pixel), so scores, hit points and popups read over bright
// sky and dark ground alike; dark labels sit on light panels and get none. The outline is a
// second texture of the piece, made with it and kept with it.
//
// Fonts: a label's font name is a file <fontsDir>/<name>.ttf; an empty or unknown name uses
// the default font (an unknown name is reported once). The renderer must outlive the painter.

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"
#include "frontend/draw_list.h"
#include "frontend/sdl_handles.h"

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
  // A label drawn before with the same text and style costs no allocation. A label whose
  // scale drifts from frame to frame (`drifting`: on a world-space canvas) is set in one of
  // a few font sizes, about 9% apart, and its pieces are scaled to the size asked for, so it
  // does not make new pieces for every pixel size it passes through.
  void draw(const engine::Text& text, const PixelBox& box, float pixelsPerUnit, engine::Color color, DrawList& out,
            bool drifting = false);

  // The default font at a pixel size (opened once), or nullptr.
  TTF_Font* defaultFont(int pixelSize) { return font({}, pixelSize); }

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
  // Layouts and pieces made so far: a frame that makes none shows only labels drawn before.
  uint64_t madeSoFar() const { return made_; }
  size_t openFonts() const { return fonts_.size(); }

 private:
  struct Piece {
    TexturePtr texture;
    TexturePtr outline;  // the glyphs grown by outlinePx on every side
    int w = 0, h = 0;
    int outlinePx = 0, outlineW = 0, outlineH = 0;
    uint64_t lastUsed = 0;
  };
  struct Placed {  // one piece of a laid-out line
    std::string text;
    TTF_Font* font;
    int style;
    int pixelSize;
    float x;  // from the line's start
    std::optional<engine::Color> color;
  };
  struct Line {
    std::vector<Placed> pieces;
    float width = 0, height = 0, ascent = 0;
    float inkHeight = 0;  // ascent and descent of its tallest font, without the line gap
  };
  struct Layout {
    std::vector<Line> lines;
    float height = 0;
    // The box widths its line breaks hold for: from its widest line up when nothing wrapped,
    // else just the width it was made for. A label moving or growing on the screen keeps it.
    float fitsFrom = 0, fitsTo = 0;
    uint64_t lastUsed = 0;
  };

  TTF_Font* font(const std::string& name, int pixelSize);
  Layout makeLayout(const engine::Text& text, float wrapWidth, float pixelsPerUnit);
  Piece* piece(const Placed& p);

  SDL_Renderer* renderer_;
  std::filesystem::path defaultFont_;
  std::filesystem::path fontsDir_;
  engine::Log& log_;
  std::map<std::pair<std::string, int>, FontPtr> fonts_;
  std::set<std::string> reportedFonts_;
  // Looked up by (font, style, text view), so finding a piece copies no text.
  using PieceKey = std::tuple<TTF_Font*, int, std::string>;
  struct PieceOrder {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      if (std::get<0>(a) != std::get<0>(b)) return std::get<0>(a) < std::get<0>(b);
      if (std::get<1>(a) != std::get<1>(b)) return std::get<1>(a) < std::get<1>(b);
      return std::string_view(std::get<2>(a)) < std::string_view(std::get<2>(b));
    }
  };
  std::map<PieceKey, Piece, PieceOrder> pieces_;
  std::map<std::string, Layout, std::less<>> layouts_;
  std::string layoutKey_;  // reused for every lookup
  std::vector<Overflow> overflows_, lastOverflows_;
  uint64_t frame_ = 1;
  uint64_t made_ = 0;
};

}  // namespace frontend
