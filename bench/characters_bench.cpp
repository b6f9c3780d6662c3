// Ambient customers: a frame of N waypoint walkers with four looks each (figures and animators),
// walking their loops with their pauses, under a camera that sees some of them.
#include <benchmark/benchmark.h>

#include <string>

#include "characters/npc_game_play.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/look.h"
#include "platform/world.h"

using namespace engine;

namespace {

void BM_WalkersFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  World w;
  w.BeginLoad();
  Object& cam = w.CreateObject("Main Camera");
  cam.SetPosition({0, 12, -20});
  cam.SetEulerAngles({35, 0, 0});
  cam.AddComponent<CameraBrain>();
  for (int i = 0; i < n; ++i) {
    float x = static_cast<float>(i % 20) * 3.0f - 30.0f, z = static_cast<float>(i / 20) * 3.0f - 30.0f;
    Object& o = w.CreateObject("Walker " + std::to_string(i));
    o.SetPosition({x, 0, z});
    auto& npc = o.AddComponent<NPCGamePlay>();
    for (int k = 0; k < 4; ++k) {
      Object& m = w.CreateObject("Look", &o);
      m.AddComponent<Animator>();
      m.AddComponent<FigureLook>();
      npc.Players.push_back(m);
    }
    for (Vec3 d : {Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(2, 0, 2), Vec3(0, 0, 2)}) {
      Object& p = w.CreateObject("Point");
      p.SetPosition(Vec3(x, 0, z) + d);
      npc.Path.push_back(p);
    }
    if (i % 2) npc.WaitCollection = {2};
  }
  w.EndLoad();
  w.RunSeconds(10.0);  // past the start pauses and the first look changes
  for (auto _ : state) w.Step();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_WalkersFrame)->Arg(10)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace
