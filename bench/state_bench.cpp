// The economy's hot paths: a withdrawal with its per-hundred bundle trims (a large stake lost at
// a table), a credit with its milestone check, and the upgrade totals read through the store.
#include <benchmark/benchmark.h>

#include "platform/world.h"
#include "player/nav_mesh_player.h"
#include "player/player_joystick_controller.h"
#include "state/currency.h"
#include "state/game_database.h"
#include "state/game_manager.h"

using namespace engine;

namespace {

struct Casino {
  World w;
  GameManager* gm;
  PlayerJoyStickController* player;

  Casino() {
    w.BeginLoad();
    gm = &w.CreateObject("GameManager").AddComponent<GameManager>();
    gm->LuckFactorDatas = {{0, 800, 50}, {1, 1500, 55}, {2, 2500, 60}};
    gm->ClothingDatas = {{0, 0, 0}, {1, 500, 1}, {2, 1500, 2}};
    Object& p = w.CreateObject("Player");
    player = &p.AddComponent<PlayerJoyStickController>();
    gm->mPlayerJoyStickController = player;
    for (int i = 0; i < 3; ++i)
      gm->NavMeshPlayers.push_back(&w.CreateObject("Agent").AddComponent<NavMeshPlayer>());
    w.EndLoad(false);
    w.store().SetInt(GameDatabase::IS_FIRST_TIME, 1);
    // A full money stack on the player: 100 bundles, within what the balance allows.
    for (int i = 0; i < 100; ++i) player->CollectedMoneyBundle.push_back(&w.CreateObject("Bundle"));
  }
};

// WithDraw(value) trims ⌊value / 100⌋ times; the balance is large enough that none removes a
// bundle, so this is the bookkeeping cost per trim.
void BM_WithDrawLargeAmount(benchmark::State& state) {
  Casino c;
  const int value = static_cast<int>(state.range(0));
  for (auto _ : state) {
    GameDatabase::SetCurrentBalance(1000000000);
    Currency::WithDraw(value);
  }
  state.SetItemsProcessed(state.iterations() * (value / 100));
}
BENCHMARK(BM_WithDrawLargeAmount)->Arg(1000)->Arg(100000);

void BM_AddWithMilestoneCheck(benchmark::State& state) {
  Casino c;
  for (auto _ : state) {
    GameDatabase::SetCurrentBalance(1000);
    Currency::Add(25);
  }
}
BENCHMARK(BM_AddWithMilestoneCheck);

void BM_UpgradeTotals(benchmark::State& state) {
  Casino c;
  for (auto _ : state) {
    benchmark::DoNotOptimize(GameDatabase::LUCKFACTOR_TOTAL());
    benchmark::DoNotOptimize(GameDatabase::CLOTHING_TOTAL());
    benchmark::DoNotOptimize(GameDatabase::IsLuckFactorMaxed());
  }
}
BENCHMARK(BM_UpgradeTotals);

}  // namespace
