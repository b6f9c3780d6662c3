#pragma once
// A small casino of the shipped templates: the mini-game registry, two roulette tables and a
// player, on a store that can be carried over to a restart.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "analytics/firebase_handler.h"
#include "analytics/services.h"
#include "app/game_context.h"
#include "machines/rollete_machine.h"
#include "platform/store.h"
#include "state/currency.h"

class MachineScene : public ::testing::Test {
 protected:
  void SetUp() override { analytics::SetServices({}); }
  void TearDown() override {
    game.reset();
    analytics::SetServices({});
    FirebaseHandler::isInit = false;
  }

  // Objects of the test scene besides the registry, the game manager and the player; `seed`
  // fills the store before the scene starts (a restart passes the old store's entries).
  void Start(const std::string& objects, const std::string& overrides = "",
             const std::vector<std::pair<std::string, int>>& seed = {},
             const engine::KvStore* carry = nullptr) {
    auto store = engine::MakeMemoryStore();
    if (carry)
      for (const auto& [k, v] : carry->Entries())
        if (const int* i = std::get_if<int>(&v)) store->SetInt(k, *i);
    game.reset();
    for (const auto& [k, v] : seed) store->SetInt(k, v);
    app::GameOptions o;
    o.store = std::move(store);
    o.scene = "";
    std::string rows = overrides.empty() ? "" : R"(,"overrides":[)" + overrides + "]";
    o.sceneText = R"({"include":["templates/economy.json","templates/machines.json"],"objects":[
      {"name":"Game","components":[{"type":"Currency"},{"type":"GameManager","fields":{
        "ChipsCollection":["Chip Red","Chip Blue"],"MoneyBundle":"MoneyBundle",
        "Particle_MachineUnlock":"Particle_MachineUnlock","mPlayerJoyStickController":"Player"}}]},
      {"template":"Mini Games","name":"Mini Games")" +
                  rows + R"(},
      {"name":"Player","tag":"Player","position":[0,0,-20],"components":[
        {"type":"CharacterController","fields":{"radius":0.4,"height":1.8,"center":[0,0.9,0]}},
        {"type":"PlayerJoyStickController","fields":{"ChipsPoint":"Player/Chips"}}],
       "children":[{"name":"Chips","position":[0,1,0.45]}]})" +
                  (objects.empty() ? "" : "," + objects) + "]}";
    game = std::make_unique<app::GameContext>(std::move(o));
  }

  // Two roulette tables, One at (10, 0, 0) and Two at (10, 0, 10), in the roulette handler's list.
  static std::string Roulettes(int priceOne = 500) {
    return R"({"template":"Roulette Table","name":"Roulette One","position":[10,0,0],"overrides":[
        {"component":"RolleteMachine","fields":{"MachineNoEnum":"One","MachinePrice":)" +
           std::to_string(priceOne) + R"(}}]},
      {"template":"Roulette Table","name":"Roulette Two","position":[10,0,10],"overrides":[
        {"component":"RolleteMachine","fields":{"MachineNoEnum":"Two","MachinePrice":1000}}]})";
  }
  // The registry's overrides: the roulette handler's tables, and an upgrade table.
  static std::string RouletteList() {
    return R"({"path":"Rollete Game","component":"RolleteGameHandler","fields":{"RolleteMachines":["Roulette One","Roulette Two"]}})";
  }
  static std::string Rows(const std::string& rows) {
    return R"({"path":"Machine Upgrade UI","component":"MachineUpgradeUI","fields":{"MachineData":[)" + rows +
           "]}}";
  }

  engine::World& world() { return *game->world; }
  engine::KvStore& store() { return game->store(); }
  engine::Object* Find(std::string_view p) { return game->Find(p); }
  template <class T>
  T* Get(std::string_view path) {
    engine::Object* o = Find(path);
    return o ? o->GetComponent<T>() : nullptr;
  }
  bool Shown(std::string_view path) {
    engine::Object* o = Find(path);
    return o && o->activeInHierarchy();
  }

  std::unique_ptr<app::GameContext> game;
};
