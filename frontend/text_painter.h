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
#include <tuple>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"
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

  // Paints the label in `box`, its font sizes multiplied by `pixelsPerUnit` (output pixels
  // per canvas unit), in `color` (the label's draw colour) unless markup overrides it.
  void draw(const engine::Text& text, const PixelBox& box, float pixelsPerUnit, engine::Color color);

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
  std::map<std::tuple<TTF_Font*, int, std::string>, Piece> pieces_;
  std::map<std::string, Layout> layouts_;
  std::vector<Overflow> overflows_, lastOverflows_;
  uint64_t frame_ = 1;
};

}  // namespace frontend
