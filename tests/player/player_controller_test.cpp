#include "player/unreferenced/player_controller.h"

#include <gtest/gtest.h>

#include "platform/animator.h"
#include "platform/input.h"
#include "platform/world.h"
#include "player/nav_mesh_player.h"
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

// A clothing upgrade swaps the character's model and with it the animator: the player's and the
// followers' animation code holds handles and drives the new model's animator, never the old one.
TEST(PlayerAnimationHandles, AModelSwapIsFollowedToTheNewAnimator) {
  struct Case {
    const char* name;
    bool onOwnObject;  // the animator on the character's object, or on its model below it
  };
  for (const Case& c : {Case{"own object", true}, Case{"model below", false}}) {
    SCOPED_TRACE(c.name);
    World w;
    w.BeginLoad();
    Object& player = w.CreateObject("Player");
    Object& follower = w.CreateObject("Follower");
    auto wear = [&](Object& who) -> Animator& {
      return c.onOwnObject ? who.AddComponent<Animator>()
                           : w.CreateObject("Model", &who).AddComponent<Animator>();
    };
    Animator* oldAnimators[] = {&wear(player), &wear(follower)};
    auto& anim = player.AddComponent<PlayerAnimation>();
    auto& agent = follower.AddComponent<NavMeshPlayer>();
    w.EndLoad();
    anim.EnableHandChip();
    agent.EnableHandChip();
    EXPECT_EQ(oldAnimators[0]->GetInteger("HasChipHand"), 1);
    EXPECT_EQ(oldAnimators[1]->GetInteger("HasChipHand"), 1);

    // The upgrade: the old model (or animator) goes, a new one comes; its memory is freed.
    for (Animator* a : oldAnimators) {
      if (c.onOwnObject)
        w.Destroy(a);
      else
        w.Destroy(&a->gameObject());
    }
    w.Step();
    Animator& newPlayer = wear(player);
    Animator& newFollower = wear(follower);
    anim.PlayRunAnimation(0.5f);
    anim.DisableHandChip();
    agent.DisableHandChip();
    EXPECT_FLOAT_EQ(newPlayer.GetFloat("PlayerRunValue"), 0.5f);
    EXPECT_EQ(newPlayer.GetInteger("HasChipHand"), 0);
    EXPECT_EQ(newFollower.GetInteger("HasChipHand"), 0);
    newFollower.SetInteger("HasChipHand", 7);
    agent.EnableHandChip();
    EXPECT_EQ(newFollower.GetInteger("HasChipHand"), 1);
  }
}
