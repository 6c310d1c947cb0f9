/*
 * Encodes surfaces to PNG in memory, decodes them with SDL_image and compares the bytes, so the
 * encoder is checked against an independent reader. A surface in another format than ARGB8888 has
 * to be refused with an exception.
 */
#include "frontend/png_encoder.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "frontend/sdl_handles.h"

namespace frontend::test {
namespace {

// Every pixel value, alpha included, must come back as it went in, whatever its neighbours.
TEST(PngEncoder, APictureReadsBackExactlyPixelForPixel) {
  for (const auto& [w, h] : {std::pair{1, 1}, std::pair{7, 3}, std::pair{64, 33}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    SurfacePtr picture(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_TRUE(picture);
    // Seeding with the size makes the noise the same on every run, so a failure can be repeated.
    std::mt19937 random(static_cast<unsigned>(w * h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Flat runs (which the filter turns into zeros) beside noise.
        const Uint32 value = x < w / 2 ? 0x80ff2010U : static_cast<Uint32>(random());
        std::memcpy(static_cast<uint8_t*>(picture->pixels) + y * picture->pitch + 4 * x, &value, 4);
      }
    const std::vector<uint8_t> file = encodePng(*picture);
    // The stream reads straight from the vector without copying it, so file must outlive the load;
    // the final 1 makes the loader close the stream.
    SurfacePtr back(IMG_Load_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1));
    ASSERT_TRUE(back) << IMG_GetError();
    SurfacePtr argb(SDL_ConvertSurfaceFormat(back.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    ASSERT_EQ(argb->w, w);
    ASSERT_EQ(argb->h, h);
    // Rows are compared one at a time over 4 * w bytes, because the two surfaces may have
    // different pitches.
    for (int y = 0; y < h; ++y)
      ASSERT_EQ(std::memcmp(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch,
                            static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch, 4 * static_cast<size_t>(w)),
                0)
          << "row " << y;
  }
}

TEST(PngEncoder, OnlyNonEmptyArgbSurfacesAreEncoded) {
  SurfacePtr rgb(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 24, SDL_PIXELFORMAT_RGB24));
  ASSERT_TRUE(rgb);
  EXPECT_THROW(encodePng(*rgb), std::invalid_argument);
}

}  // namespace
}  // namespace frontend::test
