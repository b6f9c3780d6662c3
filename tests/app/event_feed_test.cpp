#if CASINO_WINDOW
#include "app/window/event_feed.h"

#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/world.h"

namespace app {
namespace {

using engine::Input;

SDL_Event Mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event Window(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

class EventFeedTest : public ::testing::Test {
 protected:
  EventFeedTest() {
    // A high-density phone-shaped window: events in points, the game in pixels.
    feed.SetSizes({540, 960}, {1080, 1920});
    world.onPause.Subscribe(this, "test", [this](bool p) { pauses.push_back(p); });
  }
  const engine::PointerState* Deliver(int id) {
    Input::Of(world).Deliver();
    return Input::Of(world).pointer(id);
  }
  engine::World world;
  EventFeed feed{world};
  std::vector<bool> pauses;
};

TEST_F(EventFeedTest, PointersArriveInGamePixelsFromTheBottomLeft) {
  feed.Feed(Mouse(SDL_MOUSEBUTTONDOWN, 100, 50));
  const auto* m = Deliver(Input::kMousePointer);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->position, glm::vec2(200, 1820));  // near the top of the screen: large y
  EXPECT_TRUE(m->held);
  feed.Feed(Mouse(SDL_MOUSEMOTION, 100, 400));
  EXPECT_EQ(Deliver(Input::kMousePointer)->position, glm::vec2(200, 1120));
  feed.Feed(Mouse(SDL_MOUSEBUTTONUP, 100, 400));
  EXPECT_FALSE(Deliver(Input::kMousePointer)->held);

  // Fingers are fractions of the window, each touch with its own small id.
  feed.Feed(Finger(SDL_FINGERDOWN, 123456789, 0.5f, 0.25f));
  feed.Feed(Finger(SDL_FINGERDOWN, 987654321, 0.1f, 0.9f));
  Input::Of(world).Deliver();
  const auto& ps = Input::Of(world).pointers();
  ASSERT_EQ(ps.size(), 2u);  // the mouse was released a frame ago
  bool sawFirst = false, sawSecond = false;
  for (const auto& p : ps) {
    if (p.position == glm::vec2(540, 1440)) sawFirst = p.held;
    if (std::abs(p.position.x - 108) < 0.01f && std::abs(p.position.y - 192) < 0.01f) sawSecond = p.held;
  }
  EXPECT_TRUE(sawFirst);
  EXPECT_TRUE(sawSecond);
  // A motion of a finger never seen down is ignored.
  feed.Feed(Finger(SDL_FINGERMOTION, 5, 0.3f, 0.3f));
  EXPECT_EQ(Input::Of(world).pending(), 0u);
}

TEST_F(EventFeedTest, LosingFocusPausesOnceAndLetsGoOfHeldPointers) {
  feed.Feed(Mouse(SDL_MOUSEBUTTONDOWN, 270, 800));
  feed.Feed(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
  Input::Of(world).Deliver();
  feed.Feed(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  feed.Feed(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_EQ(pauses, std::vector<bool>{true});
  EXPECT_TRUE(feed.paused());
  // The held mouse and finger are released, so the joystick does not walk on in the background.
  Input::Of(world).Deliver();
  for (const auto& p : Input::Of(world).pointers()) EXPECT_FALSE(p.held) << p.id;
  feed.Feed(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));

  // Minimised: focus coming back first does not resume; restoring does.
  feed.Feed(Window(SDL_WINDOWEVENT_MINIMIZED));
  feed.Feed(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_TRUE(feed.paused());
  feed.Feed(Window(SDL_WINDOWEVENT_RESTORED));
  EXPECT_EQ(pauses, (std::vector<bool>{true, false, true, false}));
}

TEST_F(EventFeedTest, KeysAndTheGamepadSteerLikeTheStick) {
  const std::pair<SDL_Scancode, engine::Key> keys[] = {{SDL_SCANCODE_W, engine::Key::W},
                                                       {SDL_SCANCODE_UP, engine::Key::Up},
                                                       {SDL_SCANCODE_0, engine::Key::Num0},
                                                       {SDL_SCANCODE_9, engine::Key::Num9},
                                                       {SDL_SCANCODE_F12, engine::Key::F12},
                                                       {SDL_SCANCODE_RETURN, engine::Key::Enter},
                                                       {SDL_SCANCODE_AC_BACK, engine::Key::Escape},
                                                       {SDL_SCANCODE_CAPSLOCK, engine::Key::Unknown}};
  for (auto [sc, k] : keys) EXPECT_EQ(EventFeed::KeyOf(sc), k) << sc;

  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.keysym.scancode = SDL_SCANCODE_D;
  feed.Feed(down);
  SDL_Event repeat = down;
  repeat.key.repeat = 1;
  feed.Feed(repeat);  // auto-repeat is not a new press
  EXPECT_EQ(Input::Of(world).pending(), 1u);
  Input::Of(world).Deliver();
  EXPECT_TRUE(Input::Of(world).GetKey(engine::Key::D));

  // The pad's stick pushed fully up reads +1 (SDL's y grows downward).
  SDL_Event axis{};
  axis.type = SDL_CONTROLLERAXISMOTION;
  axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  axis.caxis.value = -32768;
  feed.Feed(axis);
  Input::Of(world).Deliver();
  EXPECT_FLOAT_EQ(Input::Of(world).GetAxis(engine::GamepadAxis::LeftY), 1.0f);
}

}  // namespace
}  // namespace app
#endif
