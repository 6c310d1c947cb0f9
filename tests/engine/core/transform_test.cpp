/*
 * Places objects in small hierarchies and checks how local and world values are derived from each
 * other, how reparenting and sibling order behave, and how rectangles follow their anchors. Most
 * expected positions can be worked out by hand and are compared with a small tolerance; the pose
 * test instead demands identical bits. World values are read right after a change, with no frame
 * stepped in between, so they must be up to date at once.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/application.h"
#include "engine/core/rect_transform.h"

using namespace engine;

namespace {

void expectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

struct Transforms : ::testing::Test {
  Application app;
};

TEST_F(Transforms, WorldPlacementFollowsTheParentChain) {
  auto& parent = app.createObject("P");
  parent.transform().setPosition({10, 0, 0});
  parent.transform().setEulerAngles({0, 0, 90});
  parent.transform().setLocalScale({2, 2, 2});
  auto& child = app.createObject("C", &parent);
  child.transform().setLocalPosition({1, 0, 0});
  // Going outwards, the local (1, 0, 0) is scaled by 2 to (2, 0, 0), turned 90 degrees to (0, 2,
  // 0) and moved by 10 along x.
  expectNear(child.transform().position(), {10, 2, 0});
  child.transform().setPosition({10, 4, 0});
  // Setting a world position undoes those steps in reverse: the offset (0, 4, 0) turns back to (4,
  // 0, 0) and halves to (2, 0, 0).
  expectNear(child.transform().localPosition(), {2, 0, 0});
  expectNear(child.transform().eulerAngles(), {0, 0, 90});
}

TEST_F(Transforms, APoseIsTheWorldPlacementBitForBit) {
  // Rotated, unevenly scaled levels, a rectangle among them: the one-walk pose must be what the
  // three separate walks give, to the last bit (painters compare placements bit for bit).
  auto& root = app.createObject("Root");
  root.transform().setPosition({3.1f, -0.7f, 12.25f});
  root.transform().setEulerAngles({12, 33, -7});
  root.transform().setLocalScale({1.5f, 0.75f, 2});
  auto& mid = app.createObject("Mid", &root);
  mid.transform().setLocalPosition({0.3f, 1.7f, -2.2f});
  mid.transform().setEulerAngles({-40, 5, 71});
  mid.transform().setLocalScale({0.9f, 1.1f, 0.33f});
  auto& leaf = app.createObject("Leaf", &mid);
  leaf.transform().setLocalPosition({-1.05f, 0.01f, 4.4f});
  leaf.transform().setLocalEulerAngles({3, -91, 17});
  auto& panel = app.createObject("Panel", &leaf, true);
  panel.rectTransform()->setAnchoredPosition({4.5f, -2.25f});
  for (const SceneObject* o : {&root, &mid, &leaf, &panel}) {
    SCOPED_TRACE(o->name());
    const Transform& t = o->transform();
    const Transform::Pose pose = t.pose();
    const Quat rotation = t.rotation();
    const Vec3 position = t.position(), scale = t.lossyScale();
    // Comparing bytes leaves no tolerance and also tells 0 from -0, which == would treat as equal.
    EXPECT_EQ(std::memcmp(&pose.position, &position, sizeof position), 0);
    EXPECT_EQ(std::memcmp(&pose.rotation, &rotation, sizeof rotation), 0);
    EXPECT_EQ(std::memcmp(&pose.scale, &scale, sizeof scale), 0);
  }
}

TEST_F(Transforms, ReparentingKeepsWorldPlacementOrLocalValues) {
  auto& a = app.createObject("A");
  a.transform().setPosition({5, 5, 0});
  auto& b = app.createObject("B");
  b.transform().setPosition({1, 2, 3});
  b.setParent(&a, true);
  expectNear(b.transform().position(), {1, 2, 3});
  // The world position is kept, so the local one becomes the difference to the parent: 1 - 5, 2 -
  // 5, 3 - 0.
  expectNear(b.transform().localPosition(), {-4, -3, 3});
  b.setParent(nullptr, false);
  // With false the local values are kept instead, and without a parent they become the world
  // position.
  expectNear(b.transform().position(), {-4, -3, 3});
  EXPECT_THROW(a.setParent(&a), std::invalid_argument);
  b.setParent(&a);
  // B is now a child of A, so placing A under it would close a loop and a walk up the parents
  // would never end.
  EXPECT_THROW(a.setParent(&b), std::invalid_argument);
}

TEST_F(Transforms, SiblingOrderIsClampedAndKept) {
  auto& p = app.createObject("P");
  auto& x = app.createObject("X", &p);
  auto& y = app.createObject("Y", &p);
  auto& z = app.createObject("Z", &p);
  z.setSiblingIndex(0);
  EXPECT_EQ(&p.child(0), &z);
  EXPECT_EQ(&p.child(1), &x);
  // An index past the end means last. The order goes from Z, X, Y to Z, Y, X, which puts Y in the
  // middle.
  x.setSiblingIndex(99);
  EXPECT_EQ(&p.child(2), &x);
  EXPECT_EQ(y.siblingIndex(), 1);
}

TEST_F(Transforms, RectanglePositionFollowsAnchorsAndPivot) {
  auto& canvas = app.createObject("Canvas", nullptr, true);
  auto* root = canvas.rectTransform();
  root->setSizeDelta({1080, 1920});
  auto& panel = app.createObject("Panel", &canvas, true);
  auto* r = panel.rectTransform();
  // Anchored to the top-left corner, pivot top-left, 100 in and 50 down.
  r->setAnchors({0, 1}, {0, 1});
  r->setPivot({0, 1});
  r->setAnchoredPosition({100, -50});
  r->setSizeDelta({200, 80});
  // The parent's origin is its centre, so its top-left corner lies at (-540, 960), half of 1080 by
  // 1920. The anchored position is added to that.
  expectNear(r->localPosition(), {-540 + 100, 960 - 50, 0});
  // Stretched horizontally: its width follows the parent's.
  r->setAnchors({0, 0.5f}, {1, 0.5f});
  r->setSizeDelta({-40, 80});
  // With the anchors apart, the size delta is added to the distance between them: 1080 - 40.
  EXPECT_NEAR(r->size().x, 1040, 1e-3);
  // Setting the local position moves the anchored position.
  r->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  r->setPivot({0.5f, 0.5f});
  r->setLocalPosition({30, 40, 7});
  // Anchors and pivot are both central here, so anchored and local position agree in x and y. The
  // z value has no anchored counterpart and must be kept separately.
  EXPECT_NEAR(r->anchoredPosition().x, 30, 1e-4);
  EXPECT_NEAR(r->anchoredPosition().y, 40, 1e-4);
  EXPECT_NEAR(r->localPosition().z, 7, 1e-4);
}

TEST_F(Transforms, ZeroScaleParentStaysDefined) {
  auto& p = app.createObject("P");
  p.transform().setLocalScale({0, 1, 1});
  auto& c = app.createObject("C", &p);
  c.transform().setPosition({3, 3, 3});
  const Vec3 l = c.transform().localPosition();
  // With x scaled to zero no local x can produce a world x of 3, so the test asks only for finite
  // numbers, not for a particular position.
  EXPECT_TRUE(std::isfinite(l.x) && std::isfinite(l.y) && std::isfinite(l.z));
}

}  // namespace
