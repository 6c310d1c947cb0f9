/*
 * Saves pictures of the scene as PNG files and checks what lands on disk. The first test reads a
 * file back with SDL_image and compares its size and two of its pixels, then confirms that the
 * screen has kept its own size. The second checks the errors for a path that cannot be written and
 * for a negative size.
 */
#include <SDL_image.h>

#include <filesystem>

#include "engine/render/sprite_renderer.h"
#include "render_fixture.h"

namespace frontend::test {
namespace {

TEST_F(RenderFixture, APictureIsWrittenAtItsSizeAndReadsBackAsPainted) {
  engine::SceneObject& o = app.createObject("Red");
  auto& s = o.addComponent<engine::SpriteRenderer>();
  s.setSprite("unit");
  s.color = {1, 0, 0, 1};
  frame();
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "frontend_picture_test.png";
  // A file left by an earlier run would otherwise let the test pass without anything being
  // written.
  std::filesystem::remove(file);
  savePng(app, file, 108, 192);

  SurfacePtr back(IMG_Load(file.string().c_str()));
  ASSERT_TRUE(back) << IMG_GetError();
  EXPECT_EQ(back->w, 108);
  EXPECT_EQ(back->h, 192);
  // The loader picks the surface format from the file, so it is converted before pixels are read
  // as four bytes each.
  SurfacePtr argb(SDL_ConvertSurfaceFormat(back.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  auto pixel = [&](int x, int y) {
    Uint32 p = 0;
    std::memcpy(&p, static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch + x * 4, 4);
    Uint8 r, g, b, a;
    SDL_GetRGBA(p, argb->format, &r, &g, &b, &a);
    return Rgba{r, g, b, a};
  };
  EXPECT_TRUE(near(pixel(54, 96), {255, 0, 0, 255}));
  EXPECT_TRUE(near(pixel(5, 5), kBackground));
  // The screen keeps its own size once the picture is made.
  EXPECT_EQ(app.get<engine::Screen>().width(), kWidth);
  EXPECT_EQ(app.get<engine::Screen>().height(), kHeight);
  std::filesystem::remove(file);
}

TEST_F(RenderFixture, APictureThatCannotBeWrittenNamesItsFile) {
  frame();
  const std::filesystem::path file = "/nonexistent-folder/picture.png";
  try {
    savePng(app, file, 10, 10);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
  EXPECT_THROW(savePng(app, "x.png", -1, 10), std::invalid_argument);
}

}  // namespace
}  // namespace frontend::test
