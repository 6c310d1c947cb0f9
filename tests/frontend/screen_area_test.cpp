#include "frontend/screen_area.h"

#include <gtest/gtest.h>

namespace frontend::test {
namespace {

TEST(GameArea, UprightPhoneShapesAreWholeOthersAreBoxedAtTheCentre) {
  struct Case {
    int w, h;
    ScreenArea area;
  } cases[] = {
      {540, 960, {0, 0, 540, 960}},       // 9:16
      {1080, 2400, {0, 0, 1080, 2400}},   // 9:20
      {608, 1080, {0, 0, 608, 1080}},     // a pixel wider than 9:16: whole
      {960, 540, {328, 0, 304, 540}},     // landscape
      {1920, 1080, {656, 0, 608, 1080}},  // 607.5 rounds up
      {800, 800, {175, 0, 450, 800}},     // square
      {100, 1000, {0, 378, 100, 244}},    // taller than 9:22
      {1, 1, {0, 0, 1, 1}},
      {1, 5000, {0, 2499, 1, 2}},
      {5000, 1, {2499, 0, 1, 1}},         // never an empty area
      {0, -3, {0, 0, 1, 1}},              // a size below 1 counts as 1
  };
  for (const Case& c : cases) {
    const ScreenArea a = gameArea(c.w, c.h);
    EXPECT_EQ(a, c.area) << c.w << " x " << c.h << " gave " << a.x << "," << a.y << " " << a.w << " x " << a.h;
  }
}

}  // namespace
}  // namespace frontend::test
