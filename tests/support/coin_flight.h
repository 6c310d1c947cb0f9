#pragma once
// The check both games share for a coin earned in play: the flying coin is seen (gold where it
// is, whatever is behind it), it reaches the counter within a second of frames, and the
// counter's icon pops as it lands. `step` runs one frame as the test plays it.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/core/scene_object.h"
#include "engine/ui/pickup_flight.h"
#include "tests/support/player_view.h"

namespace arcade_test {

inline void expectCoinFliesToTheCounter(PlayerView& view, const engine::PickupFlight& flight, const engine::SceneObject& icon,
                                        const std::function<void()>& step) {
  ASSERT_GE(flight.flying(), 1);
  const engine::SceneObject* flying = nullptr;
  for (size_t i = 0; i < flight.object().childCount(); ++i)
    if (flight.object().child(i).activeSelf()) flying = &flight.object().child(i);
  ASSERT_NE(flying, nullptr);
  const Rgba gold = view.paint().at(view.centreOf(*flying));
  EXPECT_GT(gold.r, 200) << gold.r << " " << gold.g << " " << gold.b;
  EXPECT_GT(gold.r, gold.b + 80) << gold.r << " " << gold.g << " " << gold.b;

  const int landed = flight.landed();
  float highest = 0.f;
  for (int frame = 0; frame < 60; ++frame) {
    step();
    highest = std::max(highest, icon.transform().localScale().x);
  }
  EXPECT_GT(flight.landed(), landed) << "it reached the counter within a second";
  EXPECT_GT(highest, 1.2f) << "the counter's icon pops when a coin lands";
}

}  // namespace arcade_test
