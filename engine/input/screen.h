#pragma once
// Screen: the size of the surface the application draws on, in pixels, and its density.
// The front end sets it from the window; headless runs keep the phone-sized default.

#include <stdexcept>

#include "engine/core/system.h"

namespace engine {

struct Resolution {
  int width = 0;
  int height = 0;
  int refreshRate = 60;
};

class Screen : public Service {
 public:
  static constexpr int kDefaultWidth = 1080;
  static constexpr int kDefaultHeight = 1920;

  int width() const { return width_; }
  int height() const { return height_; }
  // Width over height; never a division by zero, sizes are at least one pixel.
  float aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }
  // Dots per inch of the display.
  float dpi() const { return dpi_; }
  // The display mode the application runs in (the screen's size and refresh rate).
  Resolution currentResolution() const { return {width_, height_, refreshRate_}; }

  // Throws std::invalid_argument for a size below one pixel.
  void setSize(int width, int height);
  // Throws std::invalid_argument for a density that is not positive and finite.
  void setDpi(float dpi);
  void setRefreshRate(int hz) { refreshRate_ = hz; }

 private:
  int width_ = kDefaultWidth;
  int height_ = kDefaultHeight;
  float dpi_ = 160.f;
  int refreshRate_ = 60;
};

}  // namespace engine
