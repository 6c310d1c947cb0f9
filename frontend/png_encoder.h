#pragma once
// PNG files of painted frames: 8-bit RGBA, every row filtered by its left neighbour ("Sub",
// which suits a game's large flat areas) and deflated by zlib at a fast level. A picture of a
// 1080 x 1920 frame is written in a few tens of milliseconds.

#include <cstdint>
#include <vector>

#include <SDL.h>

namespace frontend {

// The zlib level pictures are deflated at: the fastest, which on painted frames is nearly as
// small as the default and several times quicker.
inline constexpr int kPngLevel = 1;

// The rows as a PNG stream holds them before deflating: each a filter byte, then its RGBA
// bytes minus those of the pixel to its left. `surface` is ARGB8888.
std::vector<uint8_t> pngRows(const SDL_Surface& surface);

// The whole file. Throws std::invalid_argument for a surface that is not ARGB8888 and
// std::runtime_error when zlib fails.
std::vector<uint8_t> encodePng(const SDL_Surface& surface, int level = kPngLevel);

}  // namespace frontend
