#include "player/player_controller.h"

#include <gtest/gtest.h>

#include "platform/animator.h"
#include "platform/input.h"
#include "platform/world.h"
#include "player/player_animation.h"

using namespace engine;

namespace {

TEST(PlayerController, RunsForwardAndSwipesSteerWithinTheClamp) {
  World w;
  w.BeginLoad();
  Object& runner = w.CreateObject("Runner");
  auto& animator = runner.AddComponent<Animator>();
  auto& anim = runner.AddComponent<PlayerAnimation>();
  anim.AnimationIDs();
  auto& c = runner.AddComponent<PlayerController>();
  w.EndLoad();
  ASSERT_NE(w.Find("smoothMovement"), nullptr);
  Input& in = Input::Of(w);
  w.RunFrames(60);
  EXPECT_NEAR(runner.position().z, 4.0f, 1e-3f);
  EXPECT_EQ(runner.position().x, 0.0f);

  // A 20-pixel move is no swipe; 26 pixels to the right is.
  in.PointerDown(Input::kMousePointer, Vec2(500, 500));
  w.Step();
  in.PointerMove(Input::kMousePointer, Vec2(520, 500));
  w.Step();
  EXPECT_EQ(c.horizontalAxis, 0.0f);
  in.PointerMove(Input::kMousePointer, Vec2(526, 500));
  w.RunFrames(9);  // the swipe frame, then 0.125 s of ease-out
  EXPECT_FLOAT_EQ(c.horizontalAxis, 1.0f);
  EXPECT_FLOAT_EQ(animator.GetFloat(anim.BlendTreeID), 1.0f);
  w.RunFrames(120);
  EXPECT_FLOAT_EQ(runner.position().x, 3.0f);  // clamped
  // Letting go looks forward again.
  in.PointerUp(Input::kMousePointer, Vec2(526, 500));
  w.RunFrames(9);
  EXPECT_FLOAT_EQ(c.horizontalAxis, 0.0f);
  EXPECT_FLOAT_EQ(animator.GetFloat(anim.BlendTreeID), 0.5f);
  // Stopped, it stands.
  c.Stop();
  Vec3 p = runner.position();
  w.RunFrames(10);
  EXPECT_EQ(runner.position(), p);
}

}  // namespace
