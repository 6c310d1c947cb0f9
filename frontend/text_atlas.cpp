/*
 * Packs pictures into shared textures. add frames a picture, findCell picks its slot (cutting or
 * adding a shelf when none fits) and the framed pixels are uploaded there; release puts the slot
 * back on its shelf's free list. A Cell names its place by index, so pages, shelves and entries of
 * own_ are never erased, only reused. A shelf's count of used cells has to be 0 before cutShelf
 * may run on it.
 */
#include "frontend/text_atlas.h"

#include <algorithm>

namespace frontend {

namespace {

constexpr int kHeightStep = 8, kNarrowest = 16;
constexpr int kMostCells = TextAtlas::kPageSize / kNarrowest;
constexpr int kMostShelves = TextAtlas::kPageSize / kHeightStep;

// Rounds up to a multiple of 8: 17 gives (17 + 7) / 8 * 8 = 24.
int heightClass(int h) { return (h + kHeightStep - 1) / kHeightStep * kHeightStep; }
// Doubles from 16 until w fits: 70 gives 128. Widths up to kPageSize end on a power of two that
// divides the page evenly.
int widthClass(int w) {
  int c = kNarrowest;
  while (c < w) c *= 2;
  return c;
}

}  // namespace

// A slot stands for x = slot * cellWidth, so a shelf is cut only while none of its cells is in
// use. Slots go in from the highest down, so that pop_back hands out slot 0 first.
void TextAtlas::cutShelf(Shelf& s, int cellWidth) {
  s.cellWidth = cellWidth;
  s.count = kPageSize / cellWidth;
  s.used = 0;
  s.freeCells.clear();  // reserved for the narrowest cells: no allocation
  for (int i = s.count - 1; i >= 0; --i) s.freeCells.push_back(i);
}

bool TextAtlas::findCell(int w, int h, int& page, int& shelf, int& slot) {
  const int hc = heightClass(h), wc = widthClass(w);
  auto take = [&](int p, int s) {
    Shelf& sh = pages_[static_cast<size_t>(p)].shelves[static_cast<size_t>(s)];
    page = p;
    shelf = s;
    slot = sh.freeCells.back();
    sh.freeCells.pop_back();
    ++sh.used;
    return true;
  };
  // A free cell of this class; else an empty shelf of about this height, cut for it.
  for (int p = 0; p < static_cast<int>(pages_.size()); ++p)
    for (int s = 0; s < static_cast<int>(pages_[static_cast<size_t>(p)].shelves.size()); ++s) {
      const Shelf& sh = pages_[static_cast<size_t>(p)].shelves[static_cast<size_t>(s)];
      if (sh.height == hc && sh.cellWidth == wc && !sh.freeCells.empty()) return take(p, s);
    }
  for (int p = 0; p < static_cast<int>(pages_.size()); ++p)
    for (int s = 0; s < static_cast<int>(pages_[static_cast<size_t>(p)].shelves.size()); ++s) {
      Shelf& sh = pages_[static_cast<size_t>(p)].shelves[static_cast<size_t>(s)];
      // Class 24 accepts an empty shelf 24 or 32 high, not 40, which bounds the wasted height.
      if (sh.used == 0 && sh.height >= hc && sh.height < hc + 2 * kHeightStep) {
        cutShelf(sh, wc);
        return take(p, s);
      }
    }
  // A new shelf at the foot of a page with room, or on a new page.
  int p = 0;
  while (p < static_cast<int>(pages_.size()) && pages_[static_cast<size_t>(p)].top + hc > kPageSize) ++p;
  if (p == static_cast<int>(pages_.size())) {
    TexturePtr texture(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kPageSize, kPageSize));
    // Nothing has been added yet, so a refusal leaves pages_ as it was.
    if (!texture) return false;
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    ++grown_;
    Page& made = pages_.emplace_back();
    made.texture = std::move(texture);
    made.shelves.reserve(kMostShelves);
  }
  Page& pg = pages_[static_cast<size_t>(p)];
  Shelf& sh = pg.shelves.emplace_back();
  ++grown_;
  sh.y = pg.top;
  sh.height = hc;
  sh.freeCells.reserve(kMostCells);
  cutShelf(sh, wc);
  pg.top += hc;
  return take(p, static_cast<int>(pg.shelves.size()) - 1);
}

TextAtlas::Cell TextAtlas::add(const uint32_t* pixels, int w, int h, int pitch) {
  if (w < 1 || h < 1) return {};
  const int fw = w + 2, fh = h + 2;
  if (fw > kPageSize || fh > kPageSize) {
    TexturePtr texture(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h));
    if (!texture) return {};
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_UpdateTexture(texture.get(), nullptr, pixels, pitch * 4);
    ++grown_;
    auto slot = std::find(own_.begin(), own_.end(), nullptr);
    if (slot == own_.end()) slot = own_.insert(own_.end(), nullptr);
    *slot = std::move(texture);
    return {slot->get(), {0, 0, w, h}, -1, -1, static_cast<int>(slot - own_.begin())};
  }
  int page = 0, shelf = 0, slot = 0;
  if (!findCell(fw, fh, page, shelf, slot)) return {};
  const Shelf& sh = pages_[static_cast<size_t>(page)].shelves[static_cast<size_t>(shelf)];
  const SDL_Rect framed{slot * sh.cellWidth, sh.y, fw, fh};
  // The picture inside a frame of its own colour, fully transparent.
  const size_t needed = static_cast<size_t>(fw) * static_cast<size_t>(fh);
  if (border_.size() < needed) {
    ++grown_;
    border_.resize(needed);
  }
  // With the frame in the picture's colour, linear filtering at the edge fades only the alpha;
  // black there would darken the rim. The first pixel's colour stands for the whole picture.
  std::fill_n(border_.begin(), needed, pixels[0] & 0x00FFFFFFU);
  for (int y = 0; y < h; ++y) std::copy_n(pixels + static_cast<ptrdiff_t>(y) * pitch, w, border_.begin() + (y + 1) * fw + 1);
  SDL_Texture* texture = pages_[static_cast<size_t>(page)].texture.get();
  SDL_UpdateTexture(texture, &framed, border_.data(), fw * 4);
  return {texture, {framed.x + 1, framed.y + 1, w, h}, page, shelf, slot};
}

// Call once per cell: a slot listed twice as free would go to two pictures.
void TextAtlas::release(const Cell& cell) {
  if (!cell.texture) return;
  if (cell.page < 0) {
    own_[static_cast<size_t>(cell.slot)].reset();
    return;
  }
  Shelf& sh = pages_[static_cast<size_t>(cell.page)].shelves[static_cast<size_t>(cell.shelf)];
  sh.freeCells.push_back(cell.slot);
  --sh.used;
}

}  // namespace frontend
