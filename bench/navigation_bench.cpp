// The navigation on a floor the size of the casino's plan (95 x 60 m): rooms divided by walls with
// doorways, 20 tables and two track islands. The mesh build, and the crowd step with the three
// follower agents, walking apart from room to room or together behind a moving player.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/world.h"

using namespace engine;

namespace {

struct CasinoFloor {
  World w;
  std::vector<NavMeshAgent*> agents;

  void Box(Vec3 center, Vec3 size) {
    Object& o = w.CreateObject("Obstacle");
    o.SetPosition(center);
    o.AddComponent<BoxCollider>().size = size;
  }
  // A wall along x (at z) or along z (at x) from a to b, open over the given doorways.
  void Wall(bool alongX, float at, float a, float b, std::vector<std::pair<float, float>> doors) {
    float from = a;
    doors.emplace_back(b, b);
    for (auto [d0, d1] : doors) {
      if (d0 > from) {
        float mid = (from + d0) * 0.5f, len = d0 - from;
        if (alongX)
          Box({mid, 1.5f, at}, {len, 3.0f, 0.4f});
        else
          Box({at, 1.5f, mid}, {0.4f, 3.0f, len});
      }
      from = d1;
    }
  }

  explicit CasinoFloor(int nAgents) {
    Object& floor = w.CreateObject("Floor");
    auto& s = floor.AddComponent<NavMeshSurface>();
    floor.SetPosition({47.5f, 0.0f, 0.0f});
    s.size = {95.0f, 60.0f};
    // Main hall, bar and restaurant wings, lobby, dice and card rooms, horse and car rooms.
    Wall(true, 15.0f, 0.0f, 30.0f, {{14, 16}});
    Wall(true, -15.0f, 0.0f, 30.0f, {{14, 16}});
    Wall(false, 30.0f, -30.0f, 30.0f, {{-2, 2}});
    Wall(true, 15.0f, 30.0f, 65.0f, {});
    Wall(true, -15.0f, 30.0f, 65.0f, {});
    Wall(false, 45.0f, -15.0f, 15.0f, {{6, 8}, {-8, -6}});
    Wall(true, 0.0f, 45.0f, 95.0f, {});
    Wall(false, 65.0f, -30.0f, 30.0f, {{9, 11}, {-11, -9}});
    const float tables[20][2] = {{15, -9}, {15, -3},  {15, 3},  {15, 9},   {52, 4},   {58, 4},  {52, 11},
                                 {58, 11}, {52, -4},  {58, -4}, {52, -11}, {58, -11}, {8, -22}, {16, -22},
                                 {8, -27}, {16, -27}, {8, 22},  {16, 22},  {8, 27},   {16, 27}};
    for (const auto& t : tables) Box({t[0], 0.5f, t[1]}, {2.0f, 1.0f, 1.5f});
    Box({80, 0.5f, 15}, {16, 1, 6});
    Box({80, 0.5f, -15}, {16, 1, 6});
    for (int i = 0; i < nAgents; ++i) {
      Object& o = w.CreateObject("Follower");
      o.SetPosition({3.0f + static_cast<float>(i), 0.0f, 1.0f});
      auto& a = o.AddComponent<NavMeshAgent>();
      a.speed = 4.0f;
      a.stoppingDistance = 0.5f;
      agents.push_back(&a);
    }
  }
};

void BM_NavMeshBuild(benchmark::State& state) {
  CasinoFloor f(0);
  Navigation& nav = f.w.Service<Navigation>();
  for (auto _ : state) benchmark::DoNotOptimize(nav.Build());
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond);

// Each agent walks its own round of rooms, through doorways and past tables, apart from the others.
void BM_NavCrowdStepApart(benchmark::State& state) {
  CasinoFloor f(static_cast<int>(state.range(0)));
  Navigation& nav = f.w.Service<Navigation>();
  const Vec3 stops[] = {{5, 0, 5},   {55, 0, 8},   {80, 0, 25}, {85, 0, -25},
                        {55, 0, -8}, {10, 0, -25}, {38, 0, 0}};
  std::vector<size_t> next(f.agents.size());
  for (size_t i = 0; i < f.agents.size(); ++i) {
    next[i] = (i * 2) % 7;
    f.agents[i]->SetDestination(stops[next[i]]);
  }
  int64_t requests = 0;
  for (auto _ : state) {
    nav.Step(1.0f / 60.0f);
    for (size_t i = 0; i < f.agents.size(); ++i)
      if (!f.agents[i]->hasPath() && !f.agents[i]->pathPending()) {
        next[i] = (next[i] + 1) % 7;
        f.agents[i]->SetDestination(stops[next[i]]);
        ++requests;
      }
  }
  state.counters["paths"] = static_cast<double>(requests);
}
BENCHMARK(BM_NavCrowdStepApart)->Arg(3)->Unit(benchmark::kMicrosecond);

// The followers' case: three agents close together, re-aimed each frame at a player walking a loop
// through the main hall and the lobby (they avoid each other all the time).
void BM_NavCrowdStepFollowing(benchmark::State& state) {
  CasinoFloor f(static_cast<int>(state.range(0)));
  Navigation& nav = f.w.Service<Navigation>();
  nav.HasMesh();  // the build is not part of a frame
  int64_t frame = 0;
  for (auto _ : state) {
    float t = static_cast<float>(++frame) / 60.0f * 0.12f;
    Vec3 player(22.0f + 14.0f * std::cos(t), 0.0f, 10.0f * std::sin(t));
    for (size_t i = 0; i < f.agents.size(); ++i)
      f.agents[i]->SetDestination(player + Vec3(1.5f * static_cast<float>(i) - 1.5f, 0.0f, -2.0f));
    nav.Step(1.0f / 60.0f);
  }
}
BENCHMARK(BM_NavCrowdStepFollowing)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
