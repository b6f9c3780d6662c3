// The save store's cost per frame: a frame that changes a few keys and commits them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/log.h"
#include "platform/store.h"

namespace {

struct TempSave {
  std::filesystem::path dir;
  TempSave() {
    char tpl[] = "/tmp/store_bench.XXXXXX";
    if (const char* d = mkdtemp(tpl)) dir = d;
  }
  ~TempSave() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

// A busy frame of play: balance, previous balance, chips, a counter and a setting.
void BM_StoreFrameCommit5Writes(benchmark::State& state) {
  TempSave tmp;
  engine::Log log;
  auto store = engine::OpenStoreFile((tmp.dir / "save.db").string(), log);
  int i = 0;
  for (auto _ : state) {
    ++i;
    store->SetInt("ID_CURRENCY_LAST", store->GetInt("ID_CURRENCY_CURRENT"));
    store->SetInt("ID_CURRENCY_CURRENT", i);
    store->SetInt("ID_CHIPS_CURRENT", i * 3);
    store->SetInt("Minigame_Roulette_Count", i / 7);
    store->SetString("ID_SOUND", (i & 1) ? "True" : "False");
    store->Commit();
  }
  if (!log.Lines().empty()) state.SkipWithError(log.Lines()[0].c_str());
}
BENCHMARK(BM_StoreFrameCommit5Writes)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// Most frames write nothing: the commit must then cost next to nothing.
void BM_StoreFrameCommitNoWrites(benchmark::State& state) {
  TempSave tmp;
  engine::Log log;
  auto store = engine::OpenStoreFile((tmp.dir / "save.db").string(), log);
  store->SetInt("ID_CURRENCY_CURRENT", 1);
  store->Commit();
  for (auto _ : state) {
    benchmark::DoNotOptimize(store->GetInt("ID_CURRENCY_CURRENT"));
    store->Commit();
  }
}
BENCHMARK(BM_StoreFrameCommitNoWrites)->Unit(benchmark::kNanosecond);

// The game reads its keys on every access, many times a frame.
void BM_StoreReadInt(benchmark::State& state) {
  auto store = engine::MakeMemoryStore();
  for (int i = 0; i < 150; ++i) store->SetInt("MACHINE_DATA_CARD_TIME_NO_" + std::to_string(i), i);
  for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("MACHINE_DATA_CARD_TIME_NO_77"));
}
BENCHMARK(BM_StoreReadInt)->Unit(benchmark::kNanosecond);

}  // namespace
