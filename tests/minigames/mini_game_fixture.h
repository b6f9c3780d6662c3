#pragma once
// A small casino for the betting flow: the mini-game registry with one roulette table (Two,
// locked, BatCharge 250) in the roulette handler's list, a play point of its own at the origin,
// the shipped betting panel, and a player 20 m away who can be put onto the play point.
#include <memory>
#include <string>

#include "analytics/game_analytics_manager.h"
#include "minigames/mini_game_manager.h"
#include "minigames/mini_game_trigger.h"
#include "minigames/mini_game_ui.h"
#include "state/event_manager.h"
#include "support/game_scene.h"

class BettingScene : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    StartScene(
        Scene({"templates/economy.json", "templates/machines.json", "ui/betting_panel.json"},
              GameObject(R"("ChipsCollection":["Chip Red"],"MoneyBundle":"MoneyBundle","PlayerTrans":"Player",
                                "mPlayerInteraction":"Player","mPlayerJoyStickController":"Player")") +
                  R"(,
      {"template":"Mini Games","name":"Mini Games","overrides":[
        {"path":"Rollete Game","component":"RolleteGameHandler","fields":{"RolleteMachines":["Roulette Two"]}}]},
      {"template":"Roulette Table","name":"Roulette Two","position":[10,0,10],"overrides":[
        {"component":"RolleteMachine","fields":{"MachineNoEnum":"Two","MachinePrice":1000,"BatCharge":250}}]},
      {"name":"Play Point","tag":"MiniGameTrigger","components":[
        {"type":"BoxCollider","fields":{"isTrigger":true,"center":[0,1,0],"size":[1.4,2,1.4]}},
        {"type":"MiniGameTrigger","fields":{"MiniGameTypeEnum":"RolleteGame"}}]},)" +
                  PlayerObject(true) + R"(,
      {"name":"UI","children":[{"template":"Betting Panel"}]})"));
    EventManager::OnGameTrigger.Subscribe(this, "count", [this](MiniGameType t) {
      ++gameTriggers;
      lastTrigger = t;
    });
    EventManager::OnMiniGameComplete.Subscribe(this, "count", [this] { ++completions; });
    game->RunFrames(1);
  }
  void TearDown() override {
    EventManager::OnGameTrigger.UnsubscribeAll(this);
    EventManager::OnMiniGameComplete.UnsubscribeAll(this);
    GameSceneTest::TearDown();
  }

  // Rounds set up so far (SetUpGame reports each one, also when no table plays it).
  int SetUps() {
    return store().GetInt(GameAnalyticsManager::MiniGameCountKey(MiniGameType::RolleteGame), 0);
  }
  void StepOn() { Find("Player")->SetPosition({0, 0, 0}); }
  void StepOff() { Find("Player")->SetPosition({0, 0, -20}); }

  static constexpr const char* kPanel = "UI/Betting Panel/Mini Game Panel";
  std::string P(std::string_view rest) { return std::string(kPanel) + "/" + std::string(rest); }

  int gameTriggers = 0;
  int completions = 0;
  MiniGameType lastTrigger = MiniGameType::None;
};
