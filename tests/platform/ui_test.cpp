#include "platform/ui.h"

#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/world.h"

using namespace engine;

namespace {

// Counts what a widget was sent.
struct UiProbe : Component,
                 IPointerDownHandler,
                 IPointerUpHandler,
                 IBeginDragHandler,
                 IDragHandler,
                 IEndDragHandler {
  std::vector<std::string> log;
  void OnPointerDown(PointerEventData&) override { log.push_back("down"); }
  void OnPointerUp(PointerEventData&) override { log.push_back("up"); }
  void OnBeginDrag(PointerEventData&) override { log.push_back("begin"); }
  void OnDrag(PointerEventData& e) override {
    log.push_back("drag " + std::to_string(static_cast<int>(e.position.x)));
  }
  void OnEndDrag(PointerEventData&) override { log.push_back("end"); }
};

// A portrait screen at the reference resolution (one canvas unit is one pixel) with a full-screen
// touch area under a button in the middle.
struct UiScene : ::testing::Test {
  World w;
  Canvas* canvas = nullptr;
  UiProbe* area = nullptr;
  Button* button = nullptr;
  Image* buttonImage = nullptr;

  void SetUp() override {
    w.BeginLoad();
    canvas = &MakeCanvas(w, "Canvas");
    RectTransform& a = MakeRect(canvas->gameObject(), "TouchArea", Vec2(0), Vec2(0));
    a.Stretch();
    a.gameObject().AddComponent<Image>().color = Color(0, 0, 0, 0);  // invisible, still takes presses
    area = &a.gameObject().AddComponent<UiProbe>();
    RectTransform& b = MakeRect(canvas->gameObject(), "Button", Vec2(0), Vec2(200, 100));
    buttonImage = &b.gameObject().AddComponent<Image>();
    button = &b.gameObject().AddComponent<Button>();
    RectTransform& label = MakeRect(b.gameObject(), "Label", Vec2(0), Vec2(400, 400));
    label.gameObject().AddComponent<Text>().text = "Play";
    w.EndLoad();
  }
  void Tap(Vec2 px) {
    Input::Of(w).PointerDown(0, px);
    Input::Of(w).PointerUp(0, px);
    w.Step();
  }
};

TEST_F(UiScene, PressGoesToTopmostWidgetAndNeverReachesWhatIsUnderIt) {
  int clicks = 0;
  button->onClick.Subscribe(this, "count", [&] { ++clicks; });
  Tap(Vec2(540, 960));  // the button's centre
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(area->log.empty());

  // The label is wider than the button but is no press target: beside the button the area gets it.
  Tap(Vec2(540 + 150, 960));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(area->log, (std::vector<std::string>{"down", "up"}));

  // A button that cannot be used swallows the press without acting, whether by its own flag or
  // its panel group's; a group that lets presses through hands them to what lies below.
  area->log.clear();
  button->interactable = false;
  Tap(Vec2(540, 960));
  button->interactable = true;
  auto& group = button->gameObject().AddComponent<CanvasGroup>();
  group.interactable = false;
  Tap(Vec2(540, 960));
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(area->log.empty());
  group.blocksRaycasts = false;
  Tap(Vec2(540, 960));
  EXPECT_EQ(area->log, (std::vector<std::string>{"down", "up"}));

  // A hidden button takes nothing.
  area->log.clear();
  group.interactable = group.blocksRaycasts = true;
  button->gameObject().SetActive(false);
  Tap(Vec2(540, 960));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(area->log.size(), 2u);

  // Removing the press handler stops it firing.
  button->gameObject().SetActive(true);
  button->onClick.Unsubscribe(this, "count");
  Tap(Vec2(540, 960));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button->pressCount(), 2);
}

TEST_F(UiScene, AHigherCanvasTakesPressesFirst) {
  Canvas& panel = MakeCanvas(w, "Panel Canvas");
  RectTransform& sheet = MakeRect(panel.gameObject(), "Sheet", Vec2(0), Vec2(1080, 600));
  sheet.gameObject().AddComponent<Image>();
  auto& probe = sheet.gameObject().AddComponent<UiProbe>();
  panel.sortingOrder = -1;  // under the game's canvas: the button still wins
  int clicks = 0;
  button->onClick.Subscribe(this, "count", [&] { ++clicks; });
  Tap(Vec2(540, 960));
  EXPECT_EQ(clicks, 1);
  panel.sortingOrder = 5;  // over it: the sheet takes the press, the button and area hear nothing
  Tap(Vec2(540, 960));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(probe.log, (std::vector<std::string>{"down", "up"}));
  EXPECT_TRUE(area->log.empty());
}

TEST_F(UiScene, ReleaseOffTheButtonIsNoClick) {
  int clicks = 0;
  button->onClick.Subscribe(this, "count", [&] { ++clicks; });
  Input::Of(w).PointerDown(0, Vec2(540, 960));
  w.Step();
  Input::Of(w).PointerMove(0, Vec2(540, 1500));
  Input::Of(w).PointerUp(0, Vec2(540, 1500));
  w.Step();
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(area->log.empty());  // the press stayed with the button
}

TEST_F(UiScene, DragBeginsAtTheThresholdAndUpGoesToThePressedWidget) {
  EventSystem::Of(w).pixelDragThreshold = 10;
  Input& in = Input::Of(w);
  in.PointerDown(3, Vec2(100, 100));
  in.PointerMove(3, Vec2(109, 100));  // under the threshold: no drag yet
  w.Step();
  EXPECT_EQ(area->log, (std::vector<std::string>{"down"}));
  in.PointerMove(3, Vec2(110, 100));
  in.PointerMove(3, Vec2(600, 960));  // over the button now: the drag stays with the area
  in.PointerUp(3, Vec2(600, 960));
  w.Step();
  EXPECT_EQ(area->log, (std::vector<std::string>{"down", "begin", "drag 110", "drag 600", "up", "end"}));
}

TEST(InputState, PointerAndKeyEdgesLastOneFrame) {
  World w;
  Input& in = Input::Of(w);
  in.PointerDown(Input::kMousePointer, Vec2(5, 6));
  in.KeyDown(Key::W);
  w.Step();
  EXPECT_TRUE(in.GetPointerDown());
  EXPECT_TRUE(in.GetPointer());
  EXPECT_TRUE(in.GetKeyDown(Key::W));
  EXPECT_EQ(in.stick(), Vec2(0, 1));
  w.Step();
  EXPECT_FALSE(in.GetPointerDown());
  EXPECT_TRUE(in.GetPointer());
  EXPECT_FALSE(in.GetKeyDown(Key::W));
  EXPECT_TRUE(in.GetKey(Key::W));
  // A tap within one frame shows both its press and its release.
  in.PointerUp(Input::kMousePointer, Vec2(5, 6));
  in.KeyDown(Key::D);
  w.Step();
  EXPECT_TRUE(in.GetPointerUp());
  EXPECT_FALSE(in.GetPointer());
  EXPECT_NEAR(in.stick().x, 0.7071f, 1e-4f);  // diagonal keys still reach full length only
  EXPECT_NEAR(in.stick().y, 0.7071f, 1e-4f);
  in.KeyUp(Key::W);
  in.KeyUp(Key::D);
  in.SetGamepadAxis(GamepadAxis::LeftX, 0.1f);  // resting drift
  w.Step();
  EXPECT_EQ(in.stick(), Vec2(0));
  in.SetGamepadAxis(GamepadAxis::LeftX, -0.6f);
  w.Step();
  EXPECT_EQ(in.stick(), Vec2(-0.6f, 0.0f));
}

TEST(RichText, ColourTagsBecomeRuns) {
  const Color white(1.0f);
  struct Case {
    const char* text;
    std::vector<std::pair<std::string, Color>> runs;
  };
  const Color red(1, 0, 0, 1);
  const Color gold(1, 0.8431373f, 0, 1);
  std::vector<Case> cases = {
      {"<color=red>3</color>", {{"3", red}}},
      {"Bet <color=red>3</color> chips", {{"Bet ", white}, {"3", red}, {" chips", white}}},
      {"<color=#FFD700>gold<color=red>red</color>gold</color>",
       {{"gold", gold}, {"red", red}, {"gold", gold}}},
      {"<color=\"red\">x", {{"x", red}}},                             // quoted, never closed
      {"a<b", {{"a<b", white}}},                                      // a stray '<' stays
      {"<color=nocolour>x</color>", {{"<color=nocolour>x", white}}},  // unknown colour stays as typed
      {"<<color=red>x", {{"<", white}, {"x", red}}},
      {"</color>x", {{"x", white}}},  // a close with nothing open is dropped
      {"", {}},
  };
  for (const auto& c : cases) {
    auto runs = ParseRichText(c.text, white);
    ASSERT_EQ(runs.size(), c.runs.size()) << c.text;
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.runs[i].first) << c.text;
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(runs[i].color[k], c.runs[i].second[k], 1e-5f) << c.text;
    }
  }
  auto styled = ParseRichText("<b>You <i>Win</i></b> <size=50%>x</size>", white);
  ASSERT_EQ(styled.size(), 4u);
  EXPECT_TRUE(styled[0].bold && !styled[0].italic);
  EXPECT_TRUE(styled[1].bold && styled[1].italic);
  EXPECT_FALSE(styled[2].bold);
  EXPECT_FLOAT_EQ(styled[3].sizeScale, 0.5f);
  EXPECT_EQ(StripRichText("<color=red>Out of Money!!</color>"), "Out of Money!!");
  // Without rich text the markup is the text.
  EXPECT_EQ(ParseRichText("<color=red>3</color>", white, false)[0].text, "<color=red>3</color>");
}

TEST(Canvas, ReferenceResolutionScalesToTheScreenAndWorldPointsLandOnIt) {
  World w;
  Screen::Of(w).width = 540;  // half the reference in both directions
  Screen::Of(w).height = 960;
  Canvas& c = MakeCanvas(w, "Canvas");
  EXPECT_FLOAT_EQ(c.scaleFactor(), 0.5f);
  // A 200-unit box anchored top-centre, 100 below the top edge.
  RectTransform& box = MakeRect(c.gameObject(), "Box", Vec2(0, -100), Vec2(200, 100));
  box.anchorMin = box.anchorMax = Vec2(0.5f, 1.0f);
  Rect r = box.ScreenRect();
  EXPECT_FLOAT_EQ(r.min.x, 220);
  EXPECT_FLOAT_EQ(r.max.x, 320);
  EXPECT_FLOAT_EQ(r.max.y, 960 - 50 + 25);
  EXPECT_FLOAT_EQ(r.min.y, 960 - 50 - 25);
  // Scale tweens scale about the pivot.
  box.gameObject().SetLocalScale(Vec3(2, 2, 1));
  EXPECT_FLOAT_EQ(box.ScreenRect().width(), 200);
  box.gameObject().SetLocalScale(1.0f);
  // Placing by screen point and reading it back.
  box.SetScreenPosition(Vec2(100, 200));
  EXPECT_NEAR(box.screenPosition().x, 100, 1e-3f);
  EXPECT_NEAR(box.screenPosition().y, 200, 1e-3f);

  // Through an orthographic view-projection that maps x, y in [-1, 1] straight to the screen.
  Mat4 vp(1.0f);
  EXPECT_EQ(WorldToScreenPoint(vp, Vec3(0, 0, 0), Screen::Of(w).size()), Vec3(270, 480, 1));
  RectTransform& root = *c.gameObject().GetComponent<RectTransform>();
  Vec2 at = WorldToCanvasPosition(root, vp, Vec3(0.5f, -0.5f, 0));
  EXPECT_NEAR(at.x, 270, 1e-3f);  // canvas units: a quarter of the 1080-wide reference
  EXPECT_NEAR(at.y, -480, 1e-3f);
}

TEST(InputFieldTest, ChangeFiresForTypingAndForCode) {
  World w;
  Canvas& c = MakeCanvas(w, "Canvas");
  RectTransform& f = MakeRect(c.gameObject(), "Name", Vec2(0), Vec2(600, 100));
  f.gameObject().AddComponent<Image>();
  auto& field = f.gameObject().AddComponent<InputField>();
  field.characterLimit = 5;
  std::vector<std::string> changes;
  field.onValueChanged.Subscribe(&changes, "c", [&](const std::string& s) { changes.push_back(s); });
  field.SetText("Ann");
  field.SetText("Ann");  // no change, no notification
  Input& in = Input::Of(w);
  in.PointerDown(0, Vec2(540, 960));
  in.PointerUp(0, Vec2(540, 960));
  w.Step();
  EXPECT_TRUE(field.focused());
  in.TypeText("ette");
  in.KeyDown(Key::Backspace);
  w.Step();
  EXPECT_EQ(changes, (std::vector<std::string>{"Ann", "Annet", "Anne"}));
  // A press elsewhere ends the edit.
  std::string ended;
  field.onEndEdit.Subscribe(&ended, "e", [&](const std::string& s) { ended = s; });
  in.PointerDown(0, Vec2(10, 10));
  w.Step();
  EXPECT_FALSE(field.focused());
  EXPECT_EQ(ended, "Anne");
}

}  // namespace

#include "platform/camera.h"

namespace {

TEST(Canvas, PriceLabelFollowsAWorldPointThroughTheDrawnCamera) {
  World w;
  w.BeginLoad();
  Canvas& c = MakeCanvas(w, "Canvas");
  w.CreateObject("Main Camera").AddComponent<CameraBrain>();
  Object& cam = w.CreateObject("Player Cam");  // at the origin, looking along +z
  cam.AddComponent<VirtualCamera>().FollowOffset = Vec3(0);
  w.EndLoad();
  w.Step();
  RectTransform& root = *c.gameObject().GetComponent<RectTransform>();
  Vec2 at(-1);
  ASSERT_TRUE(WorldToCanvasPosition(root, Vec3(0, 0, 10), &at));
  EXPECT_NEAR(at.x, 0, 1e-3f);
  EXPECT_NEAR(at.y, 0, 1e-3f);
  ASSERT_TRUE(WorldToCanvasPosition(root, Vec3(1, 1, 10), &at));
  EXPECT_GT(at.x, 0);  // right and up of the centre
  EXPECT_GT(at.y, 0);
  EXPECT_FALSE(WorldToCanvasPosition(root, Vec3(0, 0, -10), &at));  // behind the camera
}

}  // namespace

namespace {

TEST(Canvas, WorldSpaceLabelStandsInTheSceneAndTakesNoPresses) {
  World w;
  Canvas& c = MakeCanvas(w, "Price Label");
  c.renderMode = Canvas::RenderMode::WorldSpace;
  c.gameObject().SetPosition(Vec3(10, 2, 0));
  c.gameObject().SetLocalScale(0.01f);  // 100 canvas units to the metre
  c.gameObject().GetComponent<RectTransform>()->sizeDelta = Vec2(200, 100);
  RectTransform& price = MakeRect(c.gameObject(), "Price", Vec2(50, 0), Vec2(100, 50));
  price.gameObject().AddComponent<Image>();
  auto corners = price.WorldCorners();
  EXPECT_NEAR(corners[0].x, 10.0f, 1e-4f);  // bottom-left: 50 units right of the centre, less half the width
  EXPECT_NEAR(corners[0].y, 1.75f, 1e-4f);
  EXPECT_NEAR(corners[2].x, 11.0f, 1e-4f);
  EXPECT_NEAR(corners[2].y, 2.25f, 1e-4f);
  EXPECT_EQ(EventSystem::Of(w).Raycast(Vec2(10, 2)), nullptr);
  ASSERT_EQ(CanvasesInDrawOrder(w).size(), 1u);
}

TEST(Canvas, ACameraFacingLabelStandsSquareToWhicheverCameraDraws) {
  World w;
  Canvas& c = MakeCanvas(w, "Stake");
  c.renderMode = Canvas::RenderMode::WorldSpace;
  c.gameObject().SetPosition(Vec3(10, 2, 0));
  c.gameObject().SetLocalEulerAngles(Vec3(50, 90, 0));  // turned for the player's camera only
  c.gameObject().SetLocalScale(0.01f);
  c.gameObject().GetComponent<RectTransform>()->sizeDelta = Vec2(200, 100);
  RectTransform& bar = MakeRect(c.gameObject(), "Bar", Vec2(0, 0), Vec2(200, 100));
  const auto flat = bar.WorldCorners();
  // The player's camera, a table camera looking along +z, one from the side and straight down.
  const Vec3 cameras[] = {Vec3(50, 90, 0), Vec3(20, 0, 0), Vec3(35, -90, 0), Vec3(89, 0, 0)};
  for (const Vec3& euler : cameras) {
    Quat cam = EulerToQuat(euler);
    c.faceCamera = true;
    auto k = bar.WorldCorners(cam);
    Vec3 right = k[2] - k[1], down = k[0] - k[1];  // top-left to top-right, top-left to bottom-left
    Vec3 centre = 0.25f * (k[0] + k[1] + k[2] + k[3]);
    EXPECT_NEAR(glm::length(centre - Vec3(10, 2, 0)), 0.0f, 1e-4f) << euler.x << " " << euler.y;
    // Full size (2 m by 1 m), the camera's right to the right and its up as up: never edge-on.
    EXPECT_NEAR(glm::dot(right, cam * Vec3(1, 0, 0)), 2.0f, 1e-4f) << euler.y;
    EXPECT_NEAR(glm::dot(-down, cam * Vec3(0, 1, 0)), 1.0f, 1e-4f) << euler.y;
    EXPECT_NEAR(glm::dot(right, cam * Vec3(0, 0, 1)), 0.0f, 1e-4f) << euler.y;
    // A label that does not face the camera keeps its own turn whatever the camera.
    c.faceCamera = false;
    auto same = bar.WorldCorners(cam);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(glm::length(same[i] - flat[i]), 0.0f, 1e-5f);
  }
}

}  // namespace
