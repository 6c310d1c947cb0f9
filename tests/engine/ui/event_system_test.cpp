/*
 * Drives the UI event system with simulated touches and a mouse, and compares what the handlers
 * wrote to a shared journal, in order. A test sets presses, moves or releases on the input and
 * runs a frame to have them delivered, then reads the journal and clears it before the next
 * scenario. Where the hit element itself matters, the event system is also asked directly by
 * raycast.
 */
#include "ui_fixture.h"

#include "engine/render/camera.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"

using namespace engine;
using namespace engine::test;

namespace {

using Strings = std::vector<std::string>;

// The images leave a point for each situation: (150, 150) lies on Back alone, (350, 350) on Front
// alone and (250, 250) on both. Their recorders share one journal, so the order of calls across
// elements shows as well.
struct PointerEvents : UiFixture {
  // Back and Front overlap on [200, 300] x [200, 300]; Front is the later sibling.
  Image& back = image("Back", canvasObject, 100, 100, 200, 200);
  Image& front = image("Front", canvasObject, 200, 200, 200, 200);
  PointerEvents() {
    back.object().addComponent<PointerRecorder>(&journal);
    front.object().addComponent<PointerRecorder>(&journal);
  }
};

TEST_F(PointerEvents, ReachTheTopMostElementThatTakesHits) {
  tap({250, 250});
  EXPECT_EQ(journal, (Strings{"Front.down", "Front.up", "Front.click"}));
  journal.clear();
  tap({150, 150});
  EXPECT_EQ(journal, (Strings{"Back.down", "Back.up", "Back.click"}));
  journal.clear();
  tap({900, 1500});
  EXPECT_TRUE(journal.empty()) << "nothing under the pointer";

  // Whatever makes the front element not take hits lets the pointer through to the back one.
  struct Case {
    const char* what;
    std::function<void(bool)> set;  // true: the front element stops taking hits
  };
  // The group sits on the front object itself, so switching off its raycast blocking leaves Back
  // able to take the hit.
  CanvasGroup& group = front.object().addComponent<CanvasGroup>();
  const Case cases[] = {
      {"hit flag off", [&](bool on) { front.setRaycastTarget(!on); }},
      {"group blocks no raycasts", [&](bool on) { group.blocksRaycasts = !on; }},
      {"image disabled", [&](bool on) { front.setEnabled(!on); }},
      {"object inactive", [&](bool on) { front.object().setActive(!on); }},
  };
  for (const Case& c : cases) {
    c.set(true);
    journal.clear();
    tap({250, 250});
    EXPECT_EQ(journal, (Strings{"Back.down", "Back.up", "Back.click"})) << c.what;
    // Each change is undone before the next case, so every case tests one cause alone. The
    // raycasts after the loop would miss Front if one of them had not been restored.
    c.set(false);
  }
  EXPECT_EQ(events.raycast({250, 250}), &front);
  // Hits are listed from the top down, so Front comes before Back.
  EXPECT_EQ(events.raycastAll({250, 250}), (std::vector<Graphic*>{&front, &back}));
}

TEST_F(PointerEvents, HigherSortingOrderCanvasIsOnTop) {
  SceneObject& overObject = app.createObject("Over", nullptr, true);
  Canvas& over = overObject.addComponent<Canvas>();
  // The cover also lies over (250, 250), where both images are, so the sorting order alone decides
  // who gets the tap.
  Image& cover = image("Cover", overObject, 0, 0, 1080, 1920);
  cover.object().addComponent<PointerRecorder>(&journal);
  over.sortingOrder = -1;
  tap({250, 250});
  EXPECT_EQ(journal.front(), "Front.down") << "a lower order is drawn below";
  journal.clear();
  over.sortingOrder = 1;
  tap({250, 250});
  EXPECT_EQ(journal.front(), "Cover.down");
  journal.clear();
  over.setEnabled(false);
  tap({250, 250});
  EXPECT_EQ(journal.front(), "Front.down") << "a disabled canvas draws and takes nothing";
  // Disabling the canvas also takes it out of the draw order list; it is not merely skipped by the
  // hit test.
  EXPECT_EQ(events.canvasesInDrawOrder(), (std::vector<Canvas*>{&canvas}));
}

TEST_F(PointerEvents, GoToTheFirstHandlerUpTheHierarchy) {
  // A label on the front element takes the hit; the front element handles it.
  SceneObject& labelObject = rect("Label", front.object(), 0, 0, 200, 200);
  labelObject.addComponent<Text>();
  tap({250, 250});
  EXPECT_EQ(journal, (Strings{"Front.down", "Front.up", "Front.click"}));

  // Each kind finds its own handler: the label handles drags only, so presses and clicks still
  // go up to the front element.
  journal.clear();
  // Of the four flags only the third, the one for drags, is on.
  labelObject.addComponent<PointerRecorder>(&journal, false, false, true, false);
  tap({250, 250});
  EXPECT_EQ(journal, (Strings{"Front.down", "Front.up", "Front.click"}));
}

TEST_F(PointerEvents, ClickNeedsPressAndReleaseOnTheSameElement) {
  input.pressTouch(0, {150, 150});
  frame();
  // The finger is now over Front, yet the up event goes to Back, where the press began. Front gets
  // nothing, since it was never pressed.
  input.releaseTouch(0, {350, 350});
  frame();
  EXPECT_EQ(journal, (Strings{"Back.down", "Back.up"})) << "released over another element: no click";

  journal.clear();
  input.pressTouch(0, {150, 150});
  frame();
  // This is far past the drag threshold, but Back's recorder takes no drags, so no drag starts and
  // the press stays alive for a later click.
  input.moveTouch(0, {350, 350});
  frame();
  input.moveTouch(0, {120, 120});
  frame();
  input.releaseTouch(0);
  frame();
  EXPECT_EQ(journal, (Strings{"Back.down", "Back.up", "Back.click"})) << "out and back in still clicks";

  journal.clear();
  input.pressTouch(0, {150, 150});
  frame();
  input.cancelTouch(0);
  frame();
  EXPECT_EQ(journal, (Strings{"Back.down", "Back.up"})) << "a cancelled touch clicks nothing";

  // Two fingers press two elements at once; each release goes to its own press.
  journal.clear();
  input.pressTouch(1, {150, 150});
  input.pressTouch(2, {350, 350});
  frame();
  // Presses are kept per touch id: 2 answers with Front while 1 still holds Back.
  EXPECT_EQ(events.pressedObject(2), &front.object());
  input.releaseTouch(1);
  frame();
  input.releaseTouch(2);
  frame();
  EXPECT_EQ(journal, (Strings{"Back.down", "Front.down", "Back.up", "Back.click", "Front.up", "Front.click"}));
}

TEST_F(PointerEvents, DragsPastTheThresholdReachTheDragHandler) {
  // The surface wants everything, as a touch pad for the game does.
  Image& pad = image("Pad", canvasObject, 500, 0, 580, 1000);
  pad.object().addComponent<PointerRecorder>(&journal, true, true, true, true);
  input.pressTouch(0, {600, 100});
  frame();
  input.moveTouch(0, {605, 100});  // below the threshold
  frame();
  // The journal must hold a single drag: 5 units from the press are too few, 40 are enough, and
  // the frame without movement adds none.
  input.moveTouch(0, {640, 100});
  frame();
  frame();  // no movement, no drag
  input.releaseTouch(0);
  frame();
  EXPECT_EQ(journal, (Strings{"Pad.down", "Pad.drag", "Pad.up", "Pad.click"})) << "a drag on the pressed object keeps the click";

  // A drag taken by a parent ends the child's press without a click.
  journal.clear();
  SceneObject& list = rect("List", canvasObject, 0, 1000, 1080, 900);
  list.addComponent<PointerRecorder>(&journal, false, false, true, false);
  Image& item = image("Item", list, 0, 0, 300, 300);
  item.object().addComponent<PointerRecorder>(&journal);
  input.pressTouch(0, {100, 1100});
  frame();
  // Item takes no drags, so this one goes up to List. Item gets its up event before List gets the
  // drag, and the release that follows adds nothing, because Item's press is already over.
  input.moveTouch(0, {100, 1200});
  frame();
  input.releaseTouch(0);
  frame();
  EXPECT_EQ(journal, (Strings{"Item.down", "Item.up", "List.drag"}));
}

TEST_F(PointerEvents, HandlersMayDestroyAndDeactivateWhatTheyAreCalledOn) {
  struct Closer : Component {
    bool wantsPointer(PointerKind k) const override { return k == PointerKind::Down; }
    void onPointerDown(const PointerEvent&) override { object().setActive(false); }
  };
  struct Thrower : Component {
    bool wantsPointer(PointerKind k) const override { return k == PointerKind::Down; }
    void onPointerDown(const PointerEvent&) override { throw std::runtime_error("boom"); }
  };
  // Handlers on one object are called in the order they were added: the recorder from the fixture,
  // then Thrower, then Closer. The missing up event further down shows that Closer still ran and
  // deactivated the object, so an exception in one handler does not stop those after it.
  front.object().addComponent<Thrower>();
  front.object().addComponent<Closer>();
  LogCapture log(app.log());
  input.pressTouch(0, {250, 250});
  frame();
  EXPECT_TRUE(log.containsError("boom")) << "the exception is reported";
  EXPECT_EQ(journal, Strings{"Front.down"}) << "the recorder before the thrower was called";
  input.releaseTouch(0);
  frame();
  EXPECT_EQ(journal, Strings{"Front.down"}) << "an inactive object gets no release";
  EXPECT_EQ(events.pressedObject(0), nullptr);
}

TEST_F(PointerEvents, MousePressesAndPointerOverUi) {
  input.setMouse({150, 150}, true);
  frame();
  EXPECT_TRUE(events.isPointerOverUI());
  input.setMouse({150, 150}, false);
  frame();
  EXPECT_EQ(journal, (Strings{"Back.down", "Back.up", "Back.click"}));
  // The button is up and no element lies here, so the answer follows the pointer's position, not a
  // press.
  input.setMouse({800, 1800}, false);
  frame();
  EXPECT_FALSE(events.isPointerOverUI());
}

TEST_F(UiFixture, WorldSpaceCanvasIsHitThroughTheMainCamera) {
  SceneObject& camObject = app.createObject("Main Camera");
  camObject.setTag(Camera::kMainCameraTag);
  camObject.transform().setPosition({0, 0, -10});
  Camera& cam = camObject.addComponent<Camera>();
  cam.setOrthographic(true);
  cam.setOrthographicSize(5);

  // A stone at (2, 3) with a 2 x 2 world unit label canvas on it.
  SceneObject& stone = app.createObject("Stone");
  stone.transform().setPosition({2, 3, 0});
  SceneObject& label = app.createObject("Label", &stone, true);
  label.setActive(false);  // set up before it is created, as a scene file does
  label.rectTransform()->setSizeDelta({200, 200});
  // 200 units at a scale of 0.01 make 2 world units, so around the stone the label covers x from 1
  // to 3 and y from 2 to 4.
  label.transform().setLocalScale(Vec3(0.01f));
  Canvas& world = label.addComponent<Canvas>();
  world.renderMode = RenderMode::WorldSpace;
  label.setActive(true);
  SceneObject& textObject = app.createObject("Hp", &label, true);
  // Anchors at opposite corners with no extra size stretch the text over the whole canvas, so its
  // hit area is that of the label.
  textObject.rectTransform()->setAnchors(Vec2(0.f), Vec2(1.f));
  textObject.rectTransform()->setSizeDelta(Vec2(0.f));
  Text& hp = textObject.addComponent<Text>();
  textObject.addComponent<PointerRecorder>(&journal);
  frame();

  EXPECT_EQ(world.rectTransform()->sizeDelta(), Vec2(200, 200)) << "world-space canvases are not fitted to the screen";
  // The points are chosen in world units and projected by the camera, so the test does not depend
  // on the screen's scale. The label reaches 1 unit from its centre: 0.9 is inside, 3.1 - 2 = 1.1
  // is outside.
  const Vec3 centre = cam.worldToScreenPoint({2, 3, 0});
  const Vec3 corner = cam.worldToScreenPoint({2.9f, 3.9f, 0});
  const Vec3 outside = cam.worldToScreenPoint({3.1f, 3, 0});
  EXPECT_EQ(events.raycast({centre.x, centre.y}), &hp);
  EXPECT_EQ(events.raycast({corner.x, corner.y}), &hp);
  EXPECT_EQ(events.raycast({outside.x, outside.y}), nullptr);
  tap({centre.x, centre.y});
  EXPECT_EQ(journal, (Strings{"Hp.down", "Hp.up", "Hp.click"}));

  stone.transform().setPosition({-2, 0, 0});  // the label goes with its stone
  // No frame runs between the move and the raycast, so the hit test has to use the stone's current
  // position, not one kept from the last frame. The same holds for the camera switched off below.
  const Vec3 moved = cam.worldToScreenPoint({-2, 0, 0});
  EXPECT_EQ(events.raycast({moved.x, moved.y}), &hp);
  camObject.setActive(false);
  EXPECT_EQ(events.raycast({moved.x, moved.y}), nullptr) << "without a camera a world canvas is not seen";
}

}  // namespace
