/*
 * Compares the frame cost of resuming coroutines that await the next frame with those on a timed
 * wait.
 */
#include <benchmark/benchmark.h>

#include "platform/world.h"

using namespace engine;

namespace {

struct Host : Component {};

Routine Forever(int* counter) {
  for (;;) {
    co_await NextFrame{};
    ++*counter;
  }
}

Routine Timed(int* counter) {
  for (;;) {
    // A zero wait adds no real delay, leaving the cost of the timed path itself.
    co_await WaitSeconds{0.0};
    ++*counter;
  }
}

// One frame of a world whose only work is resuming 10,000 routines (state.range(0) objects share them).
template <Routine (*Body)(int*)>
void BM_Resume10kRoutinesPerFrame(benchmark::State& state) {
  World w;
  int counter = 0;
  const int hosts = static_cast<int>(state.range(0));
  for (int h = 0; h < hosts; ++h) {
    auto& host = w.CreateObject("R").AddComponent<Host>();
    // The division truncates, so the host count must divide 10000: 100 hosts start 100 routines
    // each, 10000 hosts one each.
    for (int i = 0; i < 10000 / hosts; ++i) host.StartCoroutine(Body(&counter));
  }
  w.Step();
  for (auto _ : state) w.Step();
  // The added one stands for the untimed step before the loop, which shares the same counter.
  state.counters["resumes/frame"] =
      static_cast<double>(counter) / static_cast<double>(state.iterations() + 1);
}
BENCHMARK(BM_Resume10kRoutinesPerFrame<Forever>)
    ->Name("Routines/Resume10kNextFrame")
    ->Arg(100)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resume10kRoutinesPerFrame<Timed>)
    ->Name("Routines/Resume10kSeconds")
    ->Arg(100)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
