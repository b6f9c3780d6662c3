/*
 * Measures one step of the tween system under three loads: endless moves, endless value tweens
 * with a callback, and short tweens started afresh in every iteration. Each benchmark fills its
 * own world before the timed loop, and each step is 1/60 second. The first two also take one
 * untimed step first, while the third times both starting and finishing.
 */
#include <benchmark/benchmark.h>

#include "platform/tween.h"
#include "platform/world.h"

using namespace engine;

namespace {

// One tween step of 10,000 running tweens (endless ping-pongs, so none finishes mid-run).
void BM_Advance10kMoves(benchmark::State& state) {
  World w;
  for (int i = 0; i < 10000; ++i) {
    Object& o = w.CreateObject("Chip");
    w.tweens()
        .Move(o, Vec3(static_cast<float>(i), 1, 0), 2.0f)
        .SetEase(Ease::OutSine)
        .SetLoops(-1, LoopType::Yoyo);
  }
  // Outside the timed loop, so one-time work in the first step does not count.
  w.tweens().Advance(1.0f / 60.0f);
  for (auto _ : state) w.tweens().Advance(1.0f / 60.0f);
  state.counters["tweens"] = static_cast<double>(w.tweens().Count());
}
BENCHMARK(BM_Advance10kMoves)->Name("Tween/Advance10kMoves")->Unit(benchmark::kMillisecond);

// Value tweens with a per-step callback, 100 per owner.
void BM_Advance10kValues(benchmark::State& state) {
  World w;
  float sink = 0;
  for (int i = 0; i < 100; ++i) {
    Object& o = w.CreateObject("Owner");
    for (int j = 0; j < 100; ++j)
      w.tweens().Value(o, 0, 1, 1.5f, [&sink](float v) { sink += v; }).SetLoops(-1, LoopType::Yoyo);
  }
  w.tweens().Advance(1.0f / 60.0f);
  for (auto _ : state) w.tweens().Advance(1.0f / 60.0f);
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_Advance10kValues)->Name("Tween/Advance10kValues")->Unit(benchmark::kMillisecond);

// Churn: 10,000 short tweens started, run to completion and recycled, per iteration.
void BM_Churn10k(benchmark::State& state) {
  World w;
  std::vector<Object*> objs;
  for (int i = 0; i < 1000; ++i) objs.push_back(&w.CreateObject("Chip"));
  int done = 0;
  for (auto _ : state) {
    // i % 1000 gives each object ten tweens per iteration, all of zero duration, so the single
    // Advance below has to finish them.
    for (int i = 0; i < 10000; ++i)
      w.tweens().Scale(*objs[static_cast<size_t>(i % 1000)], 2.0f, 0.0f).OnComplete([&done] { ++done; });
    w.tweens().Advance(1.0f / 60.0f);
  }
  benchmark::DoNotOptimize(done);
}
BENCHMARK(BM_Churn10k)->Name("Tween/StartAndFinish10k")->Unit(benchmark::kMillisecond);

}  // namespace
