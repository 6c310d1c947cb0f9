/*
 * Checks that a vibration asked of the device reaches its output with the frame number current at
 * the call.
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
  // Taken before the move, because afterwards the local pointer is empty.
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
  // Called outside a frame after five steps, so it is recorded under 5.
  device.vibrate();
  EXPECT_EQ(recorded.count(), 2u);
  EXPECT_EQ(recorded.frames(), (std::vector<uint64_t>{3, 5}));
  EXPECT_THROW(installDevice(app, nullptr), std::invalid_argument);
}

}  // namespace
