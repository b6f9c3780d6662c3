// A frame of the shipped casino while the player walks with all three follower agents in play:
// the agents re-aim at their follow points, the crowd steps, and with every stack full the money
// reconciliation spawns and discards one bundle a frame.
#include <benchmark/benchmark.h>

#include "analytics/services.h"
#include "app/game_context.h"
#include "platform/input.h"
#include "platform/store.h"

namespace {

void BM_CasinoFrameThreeAgentsFollowing(benchmark::State& state) {
  analytics::SetServices({});
  app::GameOptions o;
  o.store = engine::MakeMemoryStore();
  o.store->SetInt("IS_FIRST_TIME", 1);
  o.store->SetInt("ID_CURRENCY_CURRENT", static_cast<int>(state.range(0)));
  app::GameContext game(std::move(o));
  game.RunFrames(450);  // the stacks fill and the agents join
  engine::Input& in = engine::Input::Of(*game.world);
  int64_t frame = 0;
  for (auto _ : state) {
    // Up and down the hall's entrance side, turning every two seconds.
    if (frame++ % 240 == 0) in.HoldStick({0.0f, 1.0f});
    if (frame % 240 == 120) in.HoldStick({0.0f, -1.0f});
    game.RunFrames(1);
  }
}
// 13000 wants 260 bundles (all three agents in play, the last with 60); 30000 wants 600 (all full).
BENCHMARK(BM_CasinoFrameThreeAgentsFollowing)->Arg(13000)->Arg(30000)->Unit(benchmark::kMicrosecond);

}  // namespace
