/*
 * Checks that a vibration request goes from the Device to its current output, and that the
 * recording output notes the frame count of each one. Outputs are handed over by move, so the test
 * keeps references to read them.
 */
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/device/device.h"
#include "engine/device/recording_vibration_output.h"

using namespace engine;

namespace {

TEST(Device, VibrationsAreRecordedWithTheirFrames) {
  Application app;
  app.log().setConsole(false);
  auto output = std::make_unique<RecordingVibrationOutput>(app.time());
  // Taken before the move, which leaves output null.
  auto& recorded = *output;
  Device& device = installDevice(app, std::move(output));
  struct Buzzer : Component {
    int due = 0;
    void onUpdate() override {
      if (app().time().frameCount() == static_cast<uint64_t>(due)) app().get<Device>().vibrate();
    }
  };
  app.createObject("Buzzer").addComponent<Buzzer>().due = 3;
  for (int i = 0; i < 5; ++i) app.step(1.0 / 60.0);
  device.vibrate();
  EXPECT_EQ(recorded.count(), 2u);
  // Frame 3 comes from the Buzzer during a step, 5 from the direct call after five steps.
  EXPECT_EQ(recorded.frames(), (std::vector<uint64_t>{3, 5}));
  EXPECT_THROW(installDevice(app, nullptr), std::invalid_argument);

  // Another output takes the later vibrations; a missing one is refused and the old one kept.
  auto next = std::make_unique<RecordingVibrationOutput>(app.time());
  auto& later = *next;
  EXPECT_THROW(device.setVibration(nullptr), std::invalid_argument);
  device.vibrate();
  EXPECT_EQ(recorded.count(), 3u);
  device.setVibration(std::move(next));
  device.vibrate();
  EXPECT_EQ(later.count(), 1u);
  EXPECT_EQ(&device.vibration(), &later);
}

}  // namespace
