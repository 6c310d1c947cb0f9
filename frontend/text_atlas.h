#pragma once
// TextAtlas: the pictures of text pieces, kept as cells of a few large textures instead of a
// texture each, so that a label whose text changes writes its new picture into a free cell
// (SDL_UpdateTexture) rather than making a texture. Pages are cut into shelves, each a row of
// equal cells (heights in steps of 8 pixels, widths in powers of two); a cell let go is taken
// by the next piece of its class, and a shelf whose cells are all free is cut anew for
// another class. Each cell holds its picture with a transparent pixel all round, so scaled
// copies sample nothing of their neighbours. A picture wider than a page gets a texture of
// its own.
//
// Steady use allocates nothing: only a new page, a new shelf's list of cells or an oversized
// picture does. The renderer must outlive the atlas.

#include <cstdint>
#include <vector>

#include "frontend/sdl_handles.h"

namespace frontend {

class TextAtlas {
 public:
  static constexpr int kPageSize = 2048;

  explicit TextAtlas(SDL_Renderer* renderer) : renderer_(renderer) {}

  struct Cell {
    SDL_Texture* texture = nullptr;  // null: no cell
    SDL_Rect rect{};                 // the picture's pixels in the texture
    int page = -1, shelf = -1, slot = -1;  // page -1 with a texture: one of its own
  };

  // Places a w x h picture of ARGB pixels (rows `pitch` pixels apart); an empty cell when
  // the renderer refuses a texture.
  Cell add(const uint32_t* pixels, int w, int h, int pitch);
  // Lets the cell go; its pixels may be overwritten from then on.
  void release(const Cell& cell);

  // Allocations made so far: pages, shelves and own textures.
  uint64_t grown() const { return grown_; }
  size_t pages() const { return pages_.size(); }

 private:
  struct Shelf {
    int y = 0, height = 0, cellWidth = 0;
    std::vector<int> freeCells;  // slot numbers
    int used = 0, count = 0;
  };
  struct Page {
    TexturePtr texture;
    std::vector<Shelf> shelves;
    int top = 0;  // where the next shelf starts
  };
  bool findCell(int w, int h, int& page, int& shelf, int& slot);
  void cutShelf(Shelf& s, int cellWidth);

  SDL_Renderer* renderer_;
  std::vector<Page> pages_;
  std::vector<TexturePtr> own_;  // oversized pictures; released ones are null
  std::vector<uint32_t> border_;  // a picture with its transparent frame, before upload
  uint64_t grown_ = 0;
};

}  // namespace frontend
