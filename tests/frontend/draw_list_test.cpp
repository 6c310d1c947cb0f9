// A frame's prepared drawing handed to SDL: triangles naming vertices the caller shares by index,
// in the order the indices give, and triangles added around them painted from their own vertices.

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "frontend/draw_list.h"

namespace frontend {
namespace {

constexpr int kSide = 16;

struct Painted {
  SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888)};
  RendererPtr renderer{SDL_CreateSoftwareRenderer(surface.get())};
  Uint32 at(int x, int y) const {
    Uint32 p;
    std::memcpy(&p, static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4, sizeof p);
    return p;
  }
};

constexpr Uint32 argb(SDL_Color c) { return Uint32{c.a} << 24 | Uint32{c.r} << 16 | Uint32{c.g} << 8 | c.b; }

// Two triangles covering the square (0,0)-(side,side) in `c`, of either kind of vertex.
std::array<SDL_FPoint, 6> squareCorners(float side) { return {{{0, 0}, {side, 0}, {side, side}, {0, 0}, {side, side}, {0, side}}}; }
void square(SDL_Vertex* v, float side, SDL_Color c) {
  for (const SDL_FPoint& p : squareCorners(side)) *v++ = {p, c, {0, 0}};
}
void square(PlainVertex* v, float side, SDL_Color c) {
  for (const SDL_FPoint& p : squareCorners(side)) *v++ = {p, c};
}

TEST(DrawList, IndexedTrianglesPaintInTheirIndexOrderAndLaterTrianglesKeepTheirOwnVertices) {
  const SDL_Color red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
  DrawList list;
  list.clear({0, 0, 0, 255});
  square(list.appendTriangles(nullptr, SDL_BLENDMODE_NONE, 2).data(), kSide, red);  // the whole picture
  // Shared vertices, the caller's: a large green square, then a small blue one.
  PlainVertex shared[12];
  square(shared, kSide / 2, green);
  square(shared + 6, kSide / 4, blue);
  list.shareVertices(shared);
  // A fan of the picture's blend mode before they are named, of the list's own vertices.
  auto fan = [&](float x, float y, SDL_Color c) {
    const SDL_Vertex v[4] = {{{x, y}, c, {0, 0}}, {{x + 3, y}, c, {0, 0}}, {{x + 3, y + 3}, c, {0, 0}}, {{x, y + 3}, c, {0, 0}}};
    list.addFan(nullptr, SDL_BLENDMODE_NONE, v);
  };
  fan(12, 12, white);
  // The squares named small first, so the large one, painted last, covers it.
  int* named = list.appendIndexed(SDL_BLENDMODE_NONE, 4).data();
  for (int i = 0; i < 12; ++i) named[i] = (i + 6) % 12;
  // And a fan after them, of the list's own vertices again: it must not join their call.
  fan(12, 1, blue);
  EXPECT_EQ(list.triangles(), 2u + 2u + 4u + 2u);
  // Indices with no vertices named since the list was cleared make no room and no call.
  const size_t calls = list.calls();
  DrawList other;
  other.clear({0, 0, 0, 255});
  EXPECT_TRUE(other.appendIndexed(SDL_BLENDMODE_NONE, 2).empty());
  EXPECT_EQ(other.calls(), 0u);
  EXPECT_EQ(list.calls(), calls);

  Painted p;
  list.submit(p.renderer.get());
  EXPECT_EQ(p.at(kSide / 2 + 2, 2), argb(red)) << "beside the shared squares";
  EXPECT_EQ(p.at(1, 1), argb(green)) << "the large square, named last, over the small one";
  EXPECT_EQ(p.at(13, 13), argb(white)) << "the fan between the shared vertices and the triangles naming them";
  EXPECT_EQ(p.at(13, 2), argb(blue)) << "the fan after the named triangles";
  EXPECT_EQ(p.at(13, 8), argb(red));
}

}  // namespace
}  // namespace frontend
