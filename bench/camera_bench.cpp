// The camera rig's late update (five virtual cameras, one following a moving player, a blend
// running) and the visibility test the walkers ask each time they would change their looks.
#include <benchmark/benchmark.h>

#include "platform/camera.h"
#include "platform/world.h"

using namespace engine;

namespace {

struct Rig {
  World w;
  CameraBrain* brain;
  VirtualCamera* cams[5];
  Object* player;

  Rig() {
    w.BeginLoad();
    brain = &w.CreateObject("Main Camera").AddComponent<CameraBrain>();
    player = &w.CreateObject("Player");
    for (int i = 0; i < 5; ++i) {
      cams[i] = &w.CreateObject("CM").AddComponent<VirtualCamera>();
      cams[i]->Follow = player;
      cams[i]->LookAt = player;
      cams[i]->FollowOffset = {-5.0f - static_cast<float>(i), 6.0f, 0.0f};
      cams[i]->LookaheadTime = 0.2f;
      cams[i]->Priority = i == 0 ? 10 : 0;
    }
    w.EndLoad();
  }
};

void BM_RigLateUpdate(benchmark::State& state) {
  Rig rig;
  int frame = 0;
  for (auto _ : state) {
    rig.player->SetPosition({static_cast<float>(frame % 600) * 0.05f, 0.0f, 0.0f});
    // A new live camera every 3 s, so a 2 s blend is running most of the time.
    if (frame % 180 == 0) rig.cams[(frame / 180) % 5]->Priority = 20 + frame;
    rig.brain->Evaluate(1.0f / 60.0f);
    ++frame;
  }
}
BENCHMARK(BM_RigLateUpdate);

void BM_VisibilityTest(benchmark::State& state) {
  Rig rig;
  rig.brain->Evaluate(1.0f / 60.0f);
  int i = 0;
  for (auto _ : state) {
    Vec3 c(static_cast<float>(i % 40) - 20.0f, 1.0f, static_cast<float>(i % 37) - 18.0f);
    benchmark::DoNotOptimize(rig.brain->IsVisible(Bounds{c, {0.4f, 0.9f, 0.4f}}));
    ++i;
  }
}
BENCHMARK(BM_VisibilityTest);

}  // namespace
