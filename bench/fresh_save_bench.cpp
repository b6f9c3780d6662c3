// A frame of the shipped casino on a fresh save, before any exchanger is bought: every pad's hint
// asks the spend guard what money is kept back, each frame, until an exchanger opens.
#include <benchmark/benchmark.h>

#include "analytics/services.h"
#include "app/game_context.h"
#include "platform/store.h"
#include "platform/world.h"
#include "progression/spend_guard.h"

namespace {

void BM_FreshSaveFrame(benchmark::State& state) {
  analytics::SetServices({});
  app::GameOptions o;
  o.store = engine::MakeMemoryStore();
  app::GameContext game(std::move(o));
  game.RunFrames(60);
  for (auto _ : state) game.RunFrames(1);
  state.counters["objects"] = static_cast<double>(game.world->ObjectCount());
}
BENCHMARK(BM_FreshSaveFrame)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// The question each pad's hint asks every frame of a fresh save.
void BM_AnyExchangerOpen(benchmark::State& state) {
  analytics::SetServices({});
  app::GameOptions o;
  o.store = engine::MakeMemoryStore();
  app::GameContext game(std::move(o));
  game.RunFrames(2);
  for (auto _ : state) benchmark::DoNotOptimize(SpendGuard::AnyExchangerOpen());
}
BENCHMARK(BM_AnyExchangerOpen);

}  // namespace
