// The platform's services together, as the game uses them in one frame.
#include <gtest/gtest.h>

#include "platform/physics.h"
#include "platform/tween.h"
#include "platform/world.h"

using namespace engine;

namespace {

struct Counter : Component {
  int enters = 0, exits = 0;
  std::vector<int64_t> enterFrames;
  void OnTriggerEnter(Object&) override {
    ++enters;
    enterFrames.push_back(world().time().frameCount);
  }
  void OnTriggerExit(Object&) override { ++exits; }
};

TEST(Integration, MoverPlacedByZeroDurationTweenThenMovesFromThereAndMeetsTheTrigger) {
  World w;
  Object& pad = w.CreateObject("Pad");
  pad.SetPosition({5, 0, 0});
  auto& box = pad.AddComponent<BoxCollider>();
  box.isTrigger = true;
  box.size = {1, 1, 1};
  auto& padCounter = pad.AddComponent<Counter>();

  Object& player = w.CreateObject("Player");
  player.tag = "Player";
  auto& mover = player.AddComponent<CharacterController>();
  w.RunFrames(2);
  EXPECT_TRUE(mover.isGrounded() || player.position().y == 0.0f);

  // Frame 3: the tween lands at its step (after the physics step), so the pad sees the
  // player at frame 4's physics step.
  w.tweens().Move(player, {5, 0, 0}, 0.0f);
  w.Step();
  EXPECT_EQ(player.position(), Vec3(5, 0, 0));
  EXPECT_EQ(padCounter.enters, 0);
  w.Step();
  EXPECT_EQ(padCounter.enterFrames, std::vector<int64_t>{4});

  // The next move starts from where the tween put the body.
  mover.Move({3, 0, 0});
  EXPECT_NEAR(player.position().x, 8.0f, 1e-4f);
  w.Step();
  EXPECT_EQ(padCounter.exits, 1);
  EXPECT_EQ(padCounter.enters, 1);
}

TEST(Integration, DestroyingAnObjectMidTweenAndMidRoutineLeavesNothingBehind) {
  World w;
  Object& chip = w.CreateObject("Chip");
  bool completed = false;
  w.tweens().Move(chip, {0, 3, 0}, 0.5f).OnComplete([&] { completed = true; });
  struct Flyer : Component {
    static Routine Fly(Object* o, int* steps) {
      for (;;) {
        co_await NextFrame{};
        o->Translate({0, 0, 1});
        ++*steps;
      }
    }
  };
  int steps = 0;
  auto& f = chip.AddComponent<Flyer>();
  f.StartCoroutine(Flyer::Fly(&chip, &steps));
  w.RunFrames(5);
  EXPECT_EQ(steps, 5);
  w.Destroy(&chip, 0.05);  // a delayed destroy, as the game's effects use
  w.RunFrames(10);
  EXPECT_FALSE(completed);
  EXPECT_EQ(w.tweens().Count(), 0u);
  EXPECT_EQ(w.routines().RunningCount(), 0u);
  EXPECT_EQ(w.ObjectCount(), 0u);
  EXPECT_LE(steps, 8);
}

}  // namespace
