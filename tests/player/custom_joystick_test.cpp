/*
 * Drives the floating joystick with simulated fingers, keys and pad axes, then reads back its
 * input vector, its ring and its knob. The fixture builds a new world and rig for each test.
 * Pointer, key and axis calls set up what happened, w.Step() lets the stick react, and the checks
 * come after the step. The cases cover the drag arithmetic first, then who may steer: widgets,
 * second fingers, keys, lost focus and a hidden stick.
 */
#include <gtest/gtest.h>

#include "player/joystick_fixture.h"

using namespace engine;

namespace {

struct Joystick : ::testing::Test {
  World w;
  JoystickRig rig;
  // Bound from w while the fixture is constructed, so w has to stay declared above it.
  Input& in = Input::Of(w);
  const Vec2 start{400, 500};

  void SetUp() override {
    w.BeginLoad();
    rig.Build(w);
    w.EndLoad();
  }
  // Half the ring's drawn width in screen pixels, so drags written as multiples of it hold at
  // whatever scale the canvas has.
  float r() const { return rig.ring->ScreenRect().width() * 0.5f; }
};

TEST_F(Joystick, DragGivesInputInRingRadiiAndPlacesTheKnob) {
  struct Case {
    const char* what;
    Vec2 dragInRadii;
    ::JoyStickDirection direction;
    // Scales the knob's travel only; the input still reaches full length, as the last case shows.
    float handleLimit;
    Vec2 input;
    Vec2 knobInRadii;
  };
  const auto Both = ::JoyStickDirection::Both;
  // The drag is cut to length 1 before the direction filter drops an axis. For "vertical only,
  // beyond", (3, 4) has length 5 and becomes (0.6, 0.8), then (0, 0.8); filtering first would give
  // (0, 1). The horizontal case is about 0.85 long, so it is not cut and x stays 0.6.
  const std::vector<Case> cases = {
      {"three radii right", {3, 0}, Both, 1, {1, 0}, {1, 0}},
      {"half a radius up", {0, 0.5f}, Both, 1, {0, 0.5f}, {0, 0.5f}},
      {"beyond the ring diagonally", {-3, 4}, Both, 1, {-0.6f, 0.8f}, {-0.6f, 0.8f}},
      {"exactly on the ring", {0, -1}, Both, 1, {0, -1}, {0, -1}},
      {"horizontal only", {0.6f, 0.6f}, ::JoyStickDirection::Horizontal, 1, {0.6f, 0}, {0.6f, 0}},
      {"vertical only, beyond", {3, 4}, ::JoyStickDirection::Vertical, 1, {0, 0.8f}, {0, 0.8f}},
      {"knob limited to half", {3, 0}, Both, 0.5f, {1, 0}, {0.5f, 0}},
  };
  // All cases share one stick, so each must end with the finger up and the stick at rest before
  // the next begins.
  for (const auto& c : cases) {
    rig.joystick->JoyStickDirection = c.direction;
    rig.joystick->handleLimit = c.handleLimit;
    in.PointerDown(0, start);
    w.Step();
    // The ring shows where the finger went down, knob centred.
    EXPECT_TRUE(rig.ring->gameObject().activeSelf()) << c.what;
    EXPECT_EQ(rig.ring->screenPosition(), start) << c.what;
    EXPECT_EQ(rig.joystick->input, Vec2(0)) << c.what;
    // A small first step, then the real one: the ring stays put while the finger moves.
    in.PointerMove(0, start + Vec2(2, 1));
    in.PointerMove(0, start + c.dragInRadii * r());
    w.Step();
    EXPECT_NEAR(rig.joystick->horizontal(), c.input.x, 1e-5f) << c.what;
    EXPECT_NEAR(rig.joystick->vertical(), c.input.y, 1e-5f) << c.what;
    // The knob is placed in canvas units, hence 150, half the rig's 300-unit ring, and not the
    // pixel radius r(). With the limit at 0.5 it stops at 75.
    EXPECT_NEAR(rig.knob->anchoredPosition.x, c.knobInRadii.x * 150, 1e-3f) << c.what;
    EXPECT_NEAR(rig.knob->anchoredPosition.y, c.knobInRadii.y * 150, 1e-3f) << c.what;
    EXPECT_EQ(rig.ring->screenPosition(), start) << c.what;
    // Finger up: zero input, knob centred, ring gone.
    in.PointerUp(0, start + c.dragInRadii * r());
    w.Step();
    EXPECT_EQ(rig.joystick->input, Vec2(0)) << c.what;
    EXPECT_EQ(rig.knob->anchoredPosition, Vec2(0)) << c.what;
    EXPECT_FALSE(rig.ring->gameObject().activeSelf()) << c.what;
  }
}

TEST_F(Joystick, RingRadiusIsMeasuredInScreenPixels) {
  // A screen half the reference size shows the 300-unit ring 150 pixels wide: 75 pixels of
  // finger travel reach its edge, and the knob sits on the drawn edge.
  Screen::Of(w).width = 540;
  Screen::Of(w).height = 960;
  in.PointerDown(0, Vec2(200, 200));
  in.PointerMove(0, Vec2(200 + 37.5f, 200));
  w.Step();
  EXPECT_NEAR(rig.joystick->horizontal(), 0.5f, 1e-5f);
  in.PointerMove(0, Vec2(200 + 75, 200));
  w.Step();
  EXPECT_NEAR(rig.joystick->horizontal(), 1.0f, 1e-5f);
  EXPECT_NEAR(rig.knob->ScreenRect().center().x, 275, 1e-3f);
}

TEST_F(Joystick, PressOnAWidgetNeverReachesTheStick) {
  int clicks = 0;
  rig.button->onClick.Subscribe(this, "c", [&] { ++clicks; });
  Vec2 onButton(540, 1920 - 100);
  in.PointerDown(0, onButton);
  // Moves to (450, 1760), still inside the 200-unit button centred at (540, 1820), so the press
  // stays a click however far a stick would have been dragged.
  in.PointerMove(0, onButton + Vec2(-90, -60));
  w.Step();
  EXPECT_FALSE(rig.ring->gameObject().activeSelf());
  EXPECT_EQ(rig.joystick->input, Vec2(0));
  in.PointerUp(0, onButton);
  w.Step();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(rig.joystick->input, Vec2(0));
}

TEST_F(Joystick, OnlyTheFirstFingerSteers) {
  in.PointerDown(0, start);
  in.PointerMove(0, start + Vec2(r(), 0));
  // The second finger lands and drags while the first is held; neither this nor its release below
  // may move the ring or change the input.
  in.PointerDown(1, Vec2(800, 300));
  in.PointerMove(1, Vec2(800, 0));
  w.Step();
  EXPECT_EQ(rig.joystick->input, Vec2(1, 0));
  EXPECT_EQ(rig.ring->screenPosition(), start);
  in.PointerUp(1, Vec2(800, 0));
  w.Step();
  EXPECT_EQ(rig.joystick->input, Vec2(1, 0));
}

TEST_F(Joystick, KeysAndPadSteerWhileNoFingerDoes) {
  in.KeyDown(Key::W);
  w.Step();
  EXPECT_EQ(rig.joystick->input, Vec2(0, 1));
  EXPECT_FALSE(rig.ring->gameObject().activeSelf());
  // A finger takes over and keeps the touch rules; letting go of it is a finger up.
  in.PointerDown(0, start);
  // W is still held here, so the expected (0.5, 0) shows that the finger replaces the keys and is
  // not added to them.
  in.PointerMove(0, start + Vec2(r() * 0.5f, 0));
  w.Step();
  EXPECT_EQ(rig.joystick->input, Vec2(0.5f, 0));
  in.PointerUp(0, start);
  in.KeyUp(Key::W);
  w.Step();
  EXPECT_EQ(rig.joystick->input, Vec2(0));
  // The pad's left stick, filtered like a drag.
  rig.joystick->JoyStickDirection = ::JoyStickDirection::Horizontal;
  in.SetGamepadAxis(GamepadAxis::LeftX, 0.5f);
  // The horizontal setting drops this axis: (0.5, -0.5) comes out as (0.5, 0).
  in.SetGamepadAxis(GamepadAxis::LeftY, -0.5f);
  w.Step();
  EXPECT_EQ(rig.joystick->input, Vec2(0.5f, 0));
  in.SetGamepadAxis(GamepadAxis::LeftX, 0);
  in.SetGamepadAxis(GamepadAxis::LeftY, 0);
  w.Step();
  EXPECT_EQ(rig.joystick->input, Vec2(0));
}

TEST_F(Joystick, LosingFocusLetsGoOfFingerAndKeys) {
  in.PointerDown(0, start);
  in.PointerMove(0, start + Vec2(0, r()));
  w.Step();
  EXPECT_EQ(rig.joystick->input, Vec2(0, 1));
  w.onPause.Raise(true);  // the window lost focus: no up will ever come
  w.Step();
  EXPECT_EQ(rig.joystick->input, Vec2(0));
  EXPECT_FALSE(rig.ring->gameObject().activeSelf());
  // A new key press steers again straight away, with no resume raised in between.
  in.KeyDown(Key::A);
  w.Step();
  EXPECT_EQ(rig.joystick->input, Vec2(-1, 0));
  w.onPause.Raise(true);
  w.Step();
  EXPECT_EQ(rig.joystick->input, Vec2(0));
  // Asks the input service itself: the held key was forgotten there, though no KeyUp was sent.
  EXPECT_FALSE(in.GetKey(Key::A));
}

TEST_F(Joystick, HidingTheStickMidDragLetsGo) {
  in.PointerDown(0, start);
  in.PointerMove(0, start + Vec2(0, r()));
  w.Step();
  EXPECT_EQ(rig.joystick->input, Vec2(0, 1));
  rig.joystick->gameObject().SetActive(false);
  in.PointerUp(0, start);  // goes nowhere: the stick is hidden
  w.Step();
  // Showing the stick again must not revive the old drag, whose last input was (0, 1).
  rig.joystick->gameObject().SetActive(true);
  w.Step();
  EXPECT_EQ(rig.joystick->input, Vec2(0));
  EXPECT_FALSE(rig.ring->gameObject().activeSelf());
}

}  // namespace
