// Pictures flying from where something was earned to its counter: where a flight starts,
// the arc it takes, landing on a counter that moves meanwhile, the counter's pop, and what
// happens when more flights start than there are pictures.

#include "ui_fixture.h"

#include <glm/geometric.hpp>

#include "engine/tween/tween_system.h"
#include "engine/ui/pickup_flight.h"

using namespace engine;
using namespace engine::test;

namespace {

struct Flight : UiFixture {
  SceneObject& counter = rect("Counter", canvasObject, 900, 1800, 60, 60);
  SceneObject& holder = rect("Flight", canvasObject, 0, 0, 1080, 1920);
  PickupFlight& flight = holder.addComponent<PickupFlight>();
  std::vector<FlyingPicture*> pictures;

  explicit Flight(int count = 3) {
    tween::installTweens(app);
    flight.target = Ref<SceneObject>(&counter);
    for (int i = 0; i < count; ++i) {
      SceneObject& p = rect(("Coin " + std::to_string(i)).c_str(), holder, 0, 0, 40, 40);
      p.addComponent<Image>();
      pictures.push_back(&p.addComponent<FlyingPicture>());
    }
    frame();  // the flight finds its pictures and hides them
  }
  Vec2 at(const FlyingPicture& p) const { return Vec2(p.transform().position()); }
  Vec2 counterAt() const { return Vec2(counter.transform().position()); }
  float counterScale() const { return counter.transform().localScale().x; }
  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i) frame();
  }
};

TEST_F(Flight, APictureArcsFromWhereItWasEarnedOntoTheCounterEvenAsItMovesAndTheCounterPopsOnce) {
  for (const FlyingPicture* p : pictures) EXPECT_FALSE(p->object().activeSelf()) << "hidden until a flight takes it";
  const Vec2 from(100.f, 200.f);
  flight.launchFromScreen(from);
  const FlyingPicture& p = *pictures[0];
  ASSERT_TRUE(p.object().activeSelf());
  EXPECT_LT(glm::distance(at(p), from), 0.01f) << "it starts where the coin was earned";
  EXPECT_EQ(flight.flying(), 1);

  run(0.3f);
  // Halfway in time it has left the start, not reached the counter, and is off the straight line.
  const Vec2 mid = at(p), to = counterAt();
  EXPECT_GT(glm::distance(mid, from), 20.f);
  EXPECT_GT(glm::distance(mid, to), 200.f);
  const Vec2 line = glm::normalize(to - from);
  const float offLine = std::abs(line.x * (mid.y - from.y) - line.y * (mid.x - from.x));
  EXPECT_GT(offLine, 30.f) << "it flies on an arc";

  // The counter slides while the coin flies: the coin meets it where it is.
  counter.rectTransform()->setAnchoredPosition({700.f, 1700.f});
  float highest = counterScale();
  for (int i = 0; i < 30 && p.object().activeSelf(); ++i) {
    frame();
    highest = std::max(highest, counterScale());
  }
  EXPECT_FALSE(p.object().activeSelf()) << "landed after its flight time";
  EXPECT_LT(glm::distance(at(p), counterAt()), 0.5f) << "on the counter as it stands now";
  EXPECT_EQ(flight.landed(), 1);
  for (int i = 0; i < 20; ++i) {
    frame();
    highest = std::max(highest, counterScale());
  }
  EXPECT_GT(highest, 1.2f) << "the counter pops when the coin lands";
  EXPECT_FLOAT_EQ(counterScale(), 1.f) << "and comes back to its size";
}

TEST_F(Flight, MoreFlightsThanPicturesLandTheOldestAtOnceAndCreateNothing) {
  const size_t objects = holder.childCount();
  for (int i = 0; i < 4; ++i) flight.launchFromScreen({100.f + 50.f * static_cast<float>(i), 300.f});
  EXPECT_EQ(flight.flying(), 3);
  EXPECT_EQ(flight.landed(), 1) << "the oldest landed to fly again";
  EXPECT_LT(glm::distance(at(*pictures[0]), Vec2(250.f, 300.f)), 0.01f) << "and starts from the newest place";
  EXPECT_EQ(holder.childCount(), objects);
  run(0.8f);
  EXPECT_EQ(flight.flying(), 0);
  EXPECT_EQ(flight.landed(), 4);
  run(0.3f);
  EXPECT_FLOAT_EQ(counterScale(), 1.f) << "pops that overlap leave the counter at its size";
}

TEST_F(Flight, WithoutACameraAWorldPlaceStartsFromTheMiddleOfTheScreen) {
  flight.launchFromWorld(Vec3(5.f, 5.f, 5.f));
  EXPECT_LT(glm::distance(at(*pictures[0]), Vec2(540.f, 960.f)), 0.01f);
}

}  // namespace
