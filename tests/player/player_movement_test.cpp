/*
 * Drives the player through simulated touches and keys in a small world and checks position,
 * facing and the animator's run value after a counted number of frames. The fixture wires
 * joystick, mover and animation to the controller, and the tests then act only through input,
 * pause calls and game events. Input is queued first and takes effect in the next stepped frame,
 * so expected distances are speed times frames at 60 a second.
 */
#include <gtest/gtest.h>

#include "platform/animator.h"
#include "platform/physics.h"
#include "player/joystick_fixture.h"
#include "player/player_animation.h"
#include "player/player_joystick_controller.h"
#include "state/event_manager.h"

using namespace engine;

namespace {

struct Movement : ::testing::Test {
  // Declared before the input reference below, which is bound from this world when the members are
  // initialised in order.
  World w;
  JoystickRig rig;
  Object* player = nullptr;
  PlayerJoyStickController* controller = nullptr;
  Animator* animator = nullptr;
  Input& in = Input::Of(w);
  const Vec2 start{500, 600};

  void SetUp() override {
    w.BeginLoad();
    rig.Build(w);
    player = &w.CreateObject("Player");
    auto& mover = player->AddComponent<CharacterController>();
    animator = &player->AddComponent<Animator>();
    auto& anim = player->AddComponent<PlayerAnimation>();
    controller = &player->AddComponent<PlayerJoyStickController>();
    // The references are set by hand before EndLoad, standing in for what scene data would wire.
    controller->m_CustomJoystick = rig.joystick;
    controller->m_CharacterController = &mover;
    controller->m_PlayerAnimation = &anim;
    w.EndLoad();
  }
  float r() const { return rig.ring->ScreenRect().width() * 0.5f; }
  // Takes the deflection in ring radii, so 1 is the ring's edge whatever its size in pixels; the
  // finger stays down until a test lifts it.
  void Hold(Vec2 radii) {
    in.PointerDown(0, start);
    in.PointerMove(0, start + radii * r());
  }
  float RunValue() const { return animator->GetFloat("PlayerRunValue"); }
};

TEST_F(Movement, WalksAlongTheStickAtItsDeflection) {
  struct Case {
    const char* what;
    Vec2 radii;
    Vec3 velocity;  // world units per second
    float facing;   // degrees about y
  };
  // Stick up walks along +x and stick right along -z. Speed is 10 times the deflection, capped at
  // one radius: 0.5 gives 5, but 3 still gives 10.
  const std::vector<Case> cases = {
      {"half a radius up", {0, 0.5f}, {5, 0, 0}, 90},
      {"three radii right", {3, 0}, {0, 0, -10}, 180},
      {"full left", {-1, 0}, {0, 0, 10}, 0},
      {"full down", {0, -1}, {-10, 0, 0}, 270},
  };
  for (const auto& c : cases) {
    player->SetPosition(Vec3(0));
    Hold(c.radii);
    // Thirty frames are half a second, hence the factor 0.5 below: at speed 5 the player ends at x
    // = 2.5.
    w.RunFrames(30);  // the first frame already walks: the finger's events come before updates
    Vec3 p = player->position();
    EXPECT_NEAR(p.x, c.velocity.x * 0.5f, 1e-3f) << c.what;
    EXPECT_NEAR(p.z, c.velocity.z * 0.5f, 1e-3f) << c.what;
    EXPECT_NEAR(p.y, 0, 1e-4f) << c.what;  // on the floor
    EXPECT_NEAR(player->eulerAngles().y, c.facing, 1e-3f) << c.what;
    EXPECT_NEAR(RunValue(), glm::length(c.velocity) / 10.0f, 1e-5f) << c.what;
    // Lifting the finger and stepping once lets the next case start from a released stick.
    in.PointerUp(0, start);
    w.Step();
  }
}

TEST_F(Movement, InsideTheDeadZoneTheCharacterStandsButTheRunValueFollows) {
  player->SetEulerAngles(Vec3(0, 45, 0));
  Hold(Vec2(0.05f, 0));
  w.RunFrames(10);
  EXPECT_EQ(player->position(), Vec3(0));
  EXPECT_NEAR(player->eulerAngles().y, 45, 1e-3f);  // no turn either
  EXPECT_NEAR(RunValue(), 0.05f, 1e-5f);
  EXPECT_NEAR(controller->Magnitude, 0.05f, 1e-5f);
  // At the edge of the dead zone it walks.
  in.PointerMove(0, start + Vec2(0, 0.1f) * r());
  // A deflection of 0.1 gives speed 1, so one frame covers 1/60 of a unit.
  w.Step();
  EXPECT_NEAR(player->position().x, 1.0f / 60.0f, 1e-5f);
}

TEST_F(Movement, FingerUpStopsTheNextStep) {
  Hold(Vec2(0, 1));
  w.RunFrames(6);
  float x = player->position().x;
  EXPECT_NEAR(x, 1.0f, 1e-4f);
  in.PointerUp(0, start + Vec2(0, 1) * r());
  w.Step();
  // Exact equality holds because the release is handled before the walk, leaving no last partial
  // step.
  EXPECT_EQ(player->position().x, x);
  EXPECT_EQ(RunValue(), 0.0f);
}

TEST_F(Movement, PausedPlayerStandsAndResumes) {
  Hold(Vec2(0, 1));
  w.Step();
  controller->PlayerPause();
  // Pausing zeroes the run value at once, without waiting for a frame.
  EXPECT_EQ(RunValue(), 0.0f);
  float x = player->position().x;
  w.RunFrames(20);
  EXPECT_EQ(player->position().x, x);
  EXPECT_EQ(RunValue(), 0.0f);
  // The finger was never lifted, so walking resumes from the held stick without a new press.
  controller->PlayerPlay();
  w.Step();
  EXPECT_NEAR(player->position().x, x + 10.0f / 60.0f, 1e-5f);
}

TEST_F(Movement, ATableRoundPausesThePlayerUntilItEnds) {
  Hold(Vec2(0, 1));
  w.Step();
  EventManager::Event_OnGameTrigger(MiniGameType::DiceGame);
  float x = player->position().x;
  w.RunFrames(5);
  EXPECT_EQ(player->position().x, x);
  EXPECT_FALSE(controller->isPlayerPlay);
  EventManager::Event_OnMiniGameComplete();
  w.Step();
  EXPECT_GT(player->position().x, x);
  // Hidden, the player hears no more rounds.
  player->SetActive(false);
  EventManager::Event_OnGameTrigger(MiniGameType::CardGame);
  // The flag stays true because the inactive player ignored the event.
  EXPECT_TRUE(controller->isPlayerPlay);
}

TEST_F(Movement, KeysWalkTheSameWay) {
  in.KeyDown(Key::Right);
  w.RunFrames(6);
  EXPECT_NEAR(player->position().z, -1.0f, 1e-4f);
  in.KeyUp(Key::Right);
  w.Step();
  EXPECT_NEAR(player->position().z, -1.0f, 1e-4f);
}

}  // namespace
