#pragma once
// The shipped casino late in a game, for the benchmarks: a save with every area, table, exchanger
// and venue open, the casino at four stars, 20000 money (400 bundles: the player's stack and the
// three agents' full) and chips to stake; the player plays roulette One round after round.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "analytics/services.h"
#include "app/game_context.h"
#include "machines/machine_base.h"
#include "minigames/mini_game_manager.h"
#include "minigames/mini_game_ui.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "player/player_joystick_controller.h"

namespace bench {

inline void WriteLateGameSave(engine::KvStore& s) {
  for (const char* key : {"IS_FIRST_TIME", "Tutorial_Data", "Tutori6_Complete", "ExchangeComing",
                          "First_Exchange_Unlocked", "AllUnlockTable", "abcd", "EXCHANGER_CURRENT_UNLOCKED_1",
                          "EXCHANGER_CURRENT_UNLOCKED_2", "MINIGAME_LOBBY_UNLOCKED", "MINIGAME_DICE_UNLOCKED",
                          "MINIGAME_CARD_UNLOCKED", "MINIGAME_HORSE_UNLOCKED", "MINIGAME_CAR_UNLOCKED"})
    s.SetInt(key, 1);
  s.SetInt("DicegameEnable", 0);
  s.SetInt("LOBBY_CURRENT_VALUE", 1000);
  s.SetInt("PREF_DICE_VALUE", 2500);
  s.SetInt("PREF_CARD_VALUE", 5000);
  s.SetInt("PREF_HORSE_VALUE", 20000);
  s.SetInt("PREF_CAR_VALUE", 25000);
  for (const char* family : {"ROLLETE", "DICE", "CARD", "HORSE", "RACE"})
    for (int n = 1; n <= 4; ++n)
      s.SetInt(std::string("MINIGAME_MACHINE_") + family + "_UNLOCKED_" + std::to_string(n), 1);
  s.SetInt("DATA_CLOTHINGLEVEL_VALUE", 2);
  s.SetInt("DATA_CASINOSTARLEVEL_VALUE", 5);
  s.SetInt("DATA_CASINOSTARLEVELINT_VALUE", 4);
  s.SetInt("ID_CURRENCY_CURRENT", 20000);
  s.SetInt("ID_CURRENCY_CHIPS_CURRENT", 100000);
  s.Commit();
}

struct LateGame {
  std::unique_ptr<app::GameContext> game;
  engine::Object* player = nullptr;
  engine::Object* point = nullptr;

  explicit LateGame(std::unique_ptr<engine::KvStore> store) {
    analytics::SetServices({});
    WriteLateGameSave(*store);
    app::GameOptions o;
    o.store = std::move(store);
    game = std::make_unique<app::GameContext>(std::move(o));
    player = game->Find("Player");
    point = game->Find("Casino/Hall/Tables/Roulette One/PlayPoint");
    game->RunSeconds(15);  // tables produce, venues fill, the stacks fill and the agents join
    if (point && player) StartRound();
  }
  ~LateGame() { analytics::SetServices({}); }

  engine::Object* Panel() const {
    MiniGameUI* ui = MiniGameUI::Instance;
    return ui ? ui->MiniGamePanel.get() : nullptr;
  }
  bool NeedsNewRound() const {
    engine::Object* p = Panel();
    return !p || !p->activeInHierarchy();
  }
  // Off the play point and back on: the table opens its betting panel again.
  void StartRound() {
    player->SetPosition(point->position() + engine::Vec3(-4, 0, 0));
    game->RunFrames(5);
    player->SetPosition(point->position());
    game->RunUntil([&] { return !NeedsNewRound(); }, 120);
  }
  // One frame; a stake on red as soon as the panel takes one.
  // Not inlined, so a profiler can count this alone (valgrind --toggle-collect).
  [[gnu::noinline]] void Frame() {
    MiniGameUI* ui = MiniGameUI::Instance;
    if (ui && MiniGameManager::Instance && MiniGameManager::Instance->redBatAmount == 0 && !NeedsNewRound()) {
      if (engine::Button* red = ui->Casino_RedButton.get(); red && red->IsInteractable()) red->Press();
    }
    game->world->Step();
  }
  int Bundles() const {
    auto* pc = player ? player->GetComponent<PlayerJoyStickController>() : nullptr;
    return pc ? pc->VisibleMoneyBundles() : 0;
  }
  int OpenTables() const {
    int n = 0;
    for (MachineBase* m : game->world->FindAll<MachineBase>(false)) n += m->hasUnlockedMachine ? 1 : 0;
    return n;
  }
  // False (and the benchmark skipped) when the save did not give the late game.
  bool Check(benchmark::State& state) const {
    std::string why;
    if (!player || !point)
      why = "the player or roulette One's play point is missing";
    else if (Bundles() != 400)
      why = "bundles shown: " + std::to_string(Bundles()) + ", wanted 400";
    else if (NeedsNewRound())
      why = "no round running at roulette One";
    if (!why.empty()) state.SkipWithError(why.c_str());
    state.counters["tables"] = OpenTables();
    return why.empty();
  }
};

}  // namespace bench
