#pragma once
// The part of a window the games are shown in. Both games are laid out for a phone held
// upright, so a window wider than 9:16 (a square or landscape one) shows them in the largest
// 9:16 box at its centre, with bars beside; an upright window from 9:16 to 9:22 is used whole,
// as a phone of that shape would be; a taller one shows the tallest 9:22 box at its centre.
// A box within a pixel of the whole window is the whole window (no one-pixel bars).

namespace frontend {

struct ScreenArea {
  int x = 0, y = 0;  // the top-left corner, in output pixels from the output's top-left
  int w = 0, h = 0;
  bool operator==(const ScreenArea&) const = default;
};

// The area of a width x height output (each at least 1) the games are shown in.
ScreenArea gameArea(int width, int height);

}  // namespace frontend
