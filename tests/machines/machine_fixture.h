#pragma once
// A small casino of the shipped templates: the mini-game registry, two roulette tables and a
// player, on a store that can be carried over to a restart.
#include <memory>
#include <string>

#include "machines/rollete_machine.h"
#include "platform/store.h"
#include "state/currency.h"
#include "support/game_scene.h"

class MachineScene : public GameSceneTest {
 protected:
  // Objects of the test scene besides the registry, the game manager and the player; `seed`
  // fills the store before the scene starts (a restart passes the old store's entries).
  void Start(const std::string& objects, const std::string& overrides = "",
             const std::vector<std::pair<std::string, int>>& seed = {},
             const engine::KvStore* carry = nullptr) {
    auto store = engine::MakeMemoryStore();
    if (carry)
      for (const auto& [k, v] : carry->Entries())
        if (const int* i = std::get_if<int>(&v)) store->SetInt(k, *i);
    for (const auto& [k, v] : seed) store->SetInt(k, v);
    std::string rows = overrides.empty() ? "" : R"(,"overrides":[)" + overrides + "]";
    StartScene(Scene({"templates/economy.json", "templates/machines.json"},
                     GameObject(R"("ChipsCollection":["Chip Red","Chip Blue"],"MoneyBundle":"MoneyBundle",
                                "Particle_MachineUnlock":"Particle_MachineUnlock","mPlayerJoyStickController":"Player")") +
                         R"(,{"template":"Mini Games","name":"Mini Games")" + rows + "}," + PlayerObject() +
                         (objects.empty() ? "" : "," + objects)),
               std::move(store));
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
};
