/*
 * Drives the battle's touch input: dragging the movers sideways and in depth, and tapping towers
 * to select them. The drag test moves simulated fingers and compares positions with the pixel
 * distance times each mover's factor, then with its bounds. The selection tests put a camera and a
 * selector in the scene and tap on objects with box volumes; a hit shows as a changed
 * firepoint_index and the object's name in goo. A press and its release each need a frame of their
 * own to be noticed.
 */
#include "engine/physics3d/box_collider3d.h"
#include "engine/physics3d/rigid_body3d.h"
#include "engine/render/camera.h"
#include "penguin_defense/combat/drag_movers.h"
#include "penguin_defense/combat/tower_selection.h"
#include "penguin_defense/combat/towers.h"
#include "tests/penguin_defense/combat/combat_fixture.h"

using namespace engine;

namespace {

using DragTest = combat_test::Battle;

TEST_F(DragTest, OnlyAMovingFirstFingerDragsAndEveryMoverStopsAtItsBounds) {
  auto& line = makeObject("Line");
  line.addComponent<RigidBody3D>().setKinematic(true);
  line.addComponent<moveLeftRight>();
  auto& ex = makeObject("Extra");
  ex.transform().setPosition({1, 2, -46});
  auto& extra = ex.addComponent<Extra_Move>();
  // These hold x between -3 and 3. Depth is expected to stop 3 units either side of the starting z
  // of -46, at -49 and -43.
  extra.min = -3.f;
  extra.max = 3.f;
  auto& ex2 = makeObject("Extra2");
  ex2.transform().setPosition({1, 2, -46});
  ex2.addComponent<extra_move2>();
  frames(1);

  input->pressTouch(1, {500, 500});
  frames(1);
  EXPECT_FLOAT_EQ(line.transform().position().x, 0.f) << "the landing frame moves nothing";
  frames(1);
  EXPECT_FLOAT_EQ(line.transform().position().x, 0.f) << "a resting finger moves nothing";

  input->pressTouch(2, {100, 100});
  input->moveTouch(2, {900, 900});  // a second finger is ignored
  // The first finger travels 50 pixels right and 20 up. The line moves 50 × 0.02 = 1, while Extra
  // goes to x = 1 + 1.5 = 2.5 and z = -46 + 0.6 = -45.4.
  input->moveTouch(1, {550, 520});
  frames(1);
  EXPECT_FLOAT_EQ(line.transform().position().x, 50 * 0.02f);
  EXPECT_FLOAT_EQ(ex.transform().position().x, 1 + 50 * 0.03f);
  EXPECT_FLOAT_EQ(ex.transform().position().z, -46 + 20 * 0.03f);
  EXPECT_FLOAT_EQ(ex.transform().position().y, 2.f) << "height never changes";
  EXPECT_FLOAT_EQ(ex2.transform().position().x, 2.36f) << "the fixed sideways bound";

  input->moveTouch(1, {5550, 9520});
  frames(1);
  EXPECT_FLOAT_EQ(line.transform().position().x, 5.5f);
  EXPECT_FLOAT_EQ(ex.transform().position().x, 3.f);
  EXPECT_FLOAT_EQ(ex.transform().position().z, -43.f);
  input->moveTouch(1, {-9000, -9000});
  frames(1);
  EXPECT_FLOAT_EQ(line.transform().position().x, -5.5f);
  EXPECT_FLOAT_EQ(ex.transform().position().x, -3.f);
  EXPECT_FLOAT_EQ(ex.transform().position().z, -49.f);
  EXPECT_FLOAT_EQ(ex2.transform().position().x, 0.4f);

  // The finger lifts 9000 pixels away from its last position; if that counted as a drag, the line
  // would leave its left bound.
  input->releaseTouch(1, {0, 0});
  frames(1);
  EXPECT_FLOAT_EQ(line.transform().position().x, -5.5f) << "lifting moves nothing";
}

struct SelectionTest : combat_test::Battle {
  Camera* cam = nullptr;
  SelectionTest() {
    auto& c = makeObject("Main Camera");
    c.setTag("MainCamera");
    cam = &c.addComponent<Camera>();
    c.transform().setPosition({0, 0, -10});  // looks along +z at the screen centre
    makeObject("Selector").addComponent<Clickber_Camera>();
  }
  SceneObject& target(const char* name, float z) {
    auto& o = makeObject(name);
    o.transform().setPosition({0, 0, z});
    o.addComponent<BoxCollider3D>().setSize({2, 2, 2});
    return o;
  }
  void tap() {
    // The centre of a 1080 x 1920 screen, so the ray runs along the camera's axis, where target()
    // places its boxes.
    const Vec2 centre(540, 960);
    input->pressTouch(7, centre);
    frames(1);
    input->releaseTouch(7);
    frames(1);
  }
};

TEST_F(SelectionTest, ATapStartsExtraMoveOnTheFirstTowerTypeOnTheObjectHit) {
  auto& o = target("Tower A", 5);
  // Added before Playershoot2 and still not chosen: the order of the types decides, not the order
  // in which components were added.
  auto& first = o.addComponent<PlayerShoot>();
  auto& second = o.addComponent<Playershoot2>();
  frames(1);
  tap();
  EXPECT_EQ(second.firepoint_index, 1) << "Playershoot2 comes before PlayerShoot";
  EXPECT_EQ(first.firepoint_index, 0);
  EXPECT_EQ(played("powerup"), 1u);
  EXPECT_EQ(app.findObjectOfType<Clickber_Camera>()->goo, "Tower A");
  tap();
  EXPECT_EQ(second.firepoint_index, 1) << "a tower in extra move stays on its second fire point";
  // The second tap still sounds, although it changes no fire point.
  EXPECT_EQ(played("powerup"), 2u);
}

// As in the battle scene: the towers' volumes are children of one kinematic body, whose owner
// carries no tower. The tower whose volume the ray hit is the one selected.
TEST_F(SelectionTest, TowersSharingARigidBodyAreEachSelectedByTheirOwnVolume) {
  auto& base = makeObject("Base");
  base.addComponent<RigidBody3D>().setKinematic(true);
  auto& left = target("Left", 5);
  auto& right = target("Right", 5);
  left.setParent(&base);
  right.setParent(&base);
  // The boxes are 2 wide, so Left covers x from -4 to -2, Bare -1 to 1 and Right 2 to 4. No ray
  // can meet two of them at the same depth.
  left.transform().setPosition({-3, 0, 5});
  right.transform().setPosition({3, 0, 5});
  auto& bare = target("Bare", 5);
  bare.setParent(&base);
  auto& leftTower = left.addComponent<playershoot4>();
  auto& rightTower = right.addComponent<PlayerShoot>();
  frames(1);
  // Asks the camera for the pixel over the right tower instead of assuming a projection.
  const Vec3 p = cam->worldToScreenPoint({3, 0, 5});
  const Vec2 rightOnScreen(p.x, p.y);
  input->pressTouch(8, rightOnScreen);
  frames(1);
  input->releaseTouch(8);
  frames(1);
  EXPECT_EQ(rightTower.firepoint_index, 1);
  EXPECT_EQ(leftTower.firepoint_index, 0);
  EXPECT_EQ(app.findObjectOfType<Clickber_Camera>()->goo, "Right");
  // A tower type on the body's owner is found when the volume's object carries none.
  auto& baseTower = base.addComponent<Playershoot2>();
  frames(1);
  // The centre tap hits Bare, which carries no tower, so the search goes on to the owner of the
  // shared body.
  tap();
  EXPECT_EQ(baseTower.firepoint_index, 1);
  EXPECT_EQ(app.findObjectOfType<Clickber_Camera>()->goo, "Base");
}

TEST_F(SelectionTest, TapsOnNothingOnOtherObjectsOrOutOfReachDoNothing) {
  target("Crate", 5);
  auto& far = target("Far Tower", 95);
  auto& farTower = far.addComponent<playershoot3>();
  frames(1);
  tap();  // the crate, which is no tower, stops the ray
  // With the crate gone, distance is the one thing left between the ray and the far tower.
  app.find("Crate")->destroy();
  frames(1);
  tap();  // 105 units from the camera
  EXPECT_EQ(farTower.firepoint_index, 0);
  // Now 90 units from the camera instead of 105. That this tap works shows the earlier one failed
  // because of reach, not because of the setup.
  far.transform().setPosition({0, 0, 80});
  frames(1);
  tap();
  EXPECT_EQ(farTower.firepoint_index, 1);
}

}  // namespace
