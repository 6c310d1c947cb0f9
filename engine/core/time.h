#pragma once
// Frame time of the application: scaled and unscaled, since start and since the scene loaded.
// Kept in double internally so long runs do not drift; read as float like game code expects.

#include <cstdint>

namespace engine {

class Time {
 public:
  float deltaTime() const { return static_cast<float>(delta_); }
  float unscaledDeltaTime() const { return static_cast<float>(unscaledDelta_); }
  float timeScale() const { return scale_; }
  // Negative or non-finite scales are refused (kept as they were).
  void setTimeScale(float scale);
  float time() const { return static_cast<float>(time_); }
  float unscaledTime() const { return static_cast<float>(unscaledTime_); }
  double timePrecise() const { return time_; }
  double unscaledTimePrecise() const { return unscaledTime_; }
  float timeSinceLevelLoad() const { return static_cast<float>(time_ - levelLoadTime_); }
  uint64_t frameCount() const { return frame_; }
  float fixedDeltaTime() const { return fixedDelta_; }
  // The frame rate the front end paces itself to; -1 for as fast as possible.
  int targetFrameRate() const { return targetFrameRate_; }
  void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  // Called by the application at the start of each frame.
  void advance(double unscaledDt);
  void markLevelLoaded() { levelLoadTime_ = time_; }

 private:
  double delta_ = 0, unscaledDelta_ = 0, time_ = 0, unscaledTime_ = 0, levelLoadTime_ = 0;
  float scale_ = 1.f;
  float fixedDelta_ = 0.02f;
  int targetFrameRate_ = -1;
  uint64_t frame_ = 0;
};

}  // namespace engine
