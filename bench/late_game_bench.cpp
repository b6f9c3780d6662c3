// A frame of the shipped casino late in a game: every area and table open and producing, the
// restaurant and bar open, every customer walking, the player at roulette One playing rounds back
// to back with a stake on red, 20000 money shown as 400 bundles (the player's stack and all three
// agents full). The save is an in-memory store, so the frame's commit costs nothing here; what
// commits to a real file cost is BM_LateGameFrameCommit and store_bench.cpp.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "late_game.h"
#include "platform/log.h"
#include "platform/store.h"

namespace {

using bench::LateGame;

void BM_LateGameFrame(benchmark::State& state) {
  LateGame g(engine::MakeMemoryStore());
  if (!g.Check(state)) return;
  for (auto _ : state) {
    if (g.NeedsNewRound()) {
      state.PauseTiming();
      g.StartRound();
      state.ResumeTiming();
    }
    g.Frame();
  }
  state.counters["bundles"] = g.Bundles();
  state.counters["objects"] = static_cast<double>(g.game->world->ObjectCount());
}
BENCHMARK(BM_LateGameFrame)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// The same frames saving to a real file: what the per-frame commits add.
void BM_LateGameFrameCommit(benchmark::State& state) {
  char tpl[] = "/tmp/late_game_bench.XXXXXX";
  const char* dir = mkdtemp(tpl);
  if (!dir) return state.SkipWithError("no temporary folder");
  engine::Log log;
  {
    LateGame g(engine::OpenStoreFile(std::string(dir) + "/save.db", log));
    if (!g.Check(state)) return;
    int64_t frames = 0, changed = 0;
    for (auto _ : state) {
      if (g.NeedsNewRound()) {
        state.PauseTiming();
        g.StartRound();
        state.ResumeTiming();
      }
      uint64_t before = g.game->store().Revision();
      g.Frame();  // the world commits at the frame's end
      ++frames;
      changed += g.game->store().Revision() != before ? 1 : 0;
    }
    // The share of frames that wrote a change (and so committed a transaction).
    state.counters["committing"] = frames ? static_cast<double>(changed) / static_cast<double>(frames) : 0.0;
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_LateGameFrameCommit)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
