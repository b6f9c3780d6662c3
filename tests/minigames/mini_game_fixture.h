/*
 * Boots a whole GameContext from an inline scene and a memory store, so that tests follow the
 * betting flow through the game's own events and frames. A test moves the player onto the play
 * point, runs frames, and reads the outcome from object paths, the store and the event counters.
 * The counters listen to static events, so SetUp subscribes and TearDown must unsubscribe. Moving
 * the player has no effect until a frame runs, because the trigger is noticed in a physics step.
 */
#pragma once
// A small casino for the betting flow: the mini-game registry with one roulette table (Two,
// locked, BatCharge 250) in the roulette handler's list, a play point of its own at the origin,
// the shipped betting panel, and a player 20 m away who can be put onto the play point.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "analytics/firebase_handler.h"
#include "analytics/game_analytics_manager.h"
#include "analytics/services.h"
#include "app/game_context.h"
#include "minigames/mini_game_manager.h"
#include "minigames/mini_game_trigger.h"
#include "minigames/mini_game_ui.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "state/event_manager.h"

class BettingScene : public ::testing::Test {
 protected:
  void SetUp() override {
    // The analytics services are static, so they are emptied before the game is built and again in
    // TearDown. A recorder installed by one test then cannot collect calls from the next.
    analytics::SetServices({});
    auto store = engine::MakeMemoryStore();
    app::GameOptions o;
    o.store = std::move(store);
    o.scene = "";
    // Objects refer to each other by name or path, such as "Player/Chips", so a rename must be
    // made in each place. Tests also look up these names.
    o.sceneText =
        R"({"include":["templates/economy.json","templates/machines.json","ui/betting_panel.json"],"objects":[
      {"name":"Game","components":[{"type":"Currency"},{"type":"GameManager","fields":{
        "ChipsCollection":["Chip Red"],"MoneyBundle":"MoneyBundle","PlayerTrans":"Player",
        "mPlayerInteraction":"Player","mPlayerJoyStickController":"Player"}}]},
      {"template":"Mini Games","name":"Mini Games","overrides":[
        {"path":"Rollete Game","component":"RolleteGameHandler","fields":{"RolleteMachines":["Roulette Two"]}}]},
      {"template":"Roulette Table","name":"Roulette Two","position":[10,0,10],"overrides":[
        {"component":"RolleteMachine","fields":{"MachineNoEnum":"Two","MachinePrice":1000,"BatCharge":250}}]},
      {"name":"Play Point","tag":"MiniGameTrigger","components":[
        {"type":"BoxCollider","fields":{"isTrigger":true,"center":[0,1,0],"size":[1.4,2,1.4]}},
        {"type":"MiniGameTrigger","fields":{"MiniGameTypeEnum":"RolleteGame"}}]},
      {"name":"Player","tag":"Player","position":[0,0,-20],"components":[
        {"type":"CharacterController","fields":{"radius":0.4,"height":1.8,"center":[0,0.9,0]}},
        {"type":"PlayerJoyStickController","fields":{"ChipsPoint":"Player/Chips"}},
        {"type":"PlayerInteraction","fields":{"m_PlayerJoyStickController":"Player"}}],
       "children":[{"name":"Chips","position":[0,1,0.45]}]},
      {"name":"UI","children":[{"template":"Betting Panel"}]}]})";
    game = std::make_unique<app::GameContext>(std::move(o));
    EventManager::OnGameTrigger.Subscribe(this, "count", [this](MiniGameType t) {
      ++gameTriggers;
      lastTrigger = t;
    });
    EventManager::OnMiniGameComplete.Subscribe(this, "count", [this] { ++completions; });
    // One frame lets the scene's components start before a test touches them. Frame counts in the
    // tests are taken relative to a later moment, so this frame does not shift them.
    game->RunFrames(1);
  }
  void TearDown() override {
    // The callbacks go first, so nothing raised while the game is being destroyed reaches this
    // fixture.
    EventManager::OnGameTrigger.UnsubscribeAll(this);
    EventManager::OnMiniGameComplete.UnsubscribeAll(this);
    game.reset();
    analytics::SetServices({});
    FirebaseHandler::isInit = false;
  }

  engine::World& world() { return *game->world; }
  engine::KvStore& store() { return game->store(); }
  int64_t frame() const { return game->frame(); }
  engine::Object* Find(std::string_view p) { return game->Find(p); }
  // Returns null for a missing object as well as for a missing component, so a test that
  // dereferences the result relies on the scene holding both.
  template <class T>
  T* Get(std::string_view path) {
    engine::Object* o = Find(path);
    return o ? o->GetComponent<T>() : nullptr;
  }
  // An object counts as shown only if its parents are active too. A mistyped path reads as not
  // shown, so a check for hidden parts passes on it.
  bool Shown(std::string_view path) {
    engine::Object* o = Find(path);
    return o && o->activeInHierarchy();
  }
  std::string Label(std::string_view path) {
    auto* t = Get<engine::Text>(path);
    return t ? t->text : "<none>";
  }
  engine::Button* Button(std::string_view path) { return Get<engine::Button>(path); }

  // Rounds set up so far (SetUpGame reports each one, also when no table plays it).
  int SetUps() {
    return store().GetInt(GameAnalyticsManager::MiniGameCountKey(MiniGameType::RolleteGame), 0);
  }
  void StepOn() { Find("Player")->SetPosition({0, 0, 0}); }
  void StepOff() { Find("Player")->SetPosition({0, 0, -20}); }

  static constexpr const char* kPanel = "UI/Betting Panel/Mini Game Panel";
  std::string P(std::string_view rest) { return std::string(kPanel) + "/" + std::string(rest); }

  std::unique_ptr<app::GameContext> game;
  int gameTriggers = 0;
  int completions = 0;
  MiniGameType lastTrigger = MiniGameType::None;
};
