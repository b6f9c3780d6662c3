#pragma once
// The scene's registry of the five family handlers and the upgrade panel, and the keeper of the
// current round's stakes. Setting up rounds and forwarding bet presses join it with the table
// games.
#include "platform/scene.h"
#include "state/shared_types.h"

namespace engine {
class Object;
}
class FamilyHandler;
class MachineBase;
class MachineUpgradeUI;
class RolleteGameHandler;
class DiceGame;
class CardGame;
class HorseGame;
class RaceGame;
class ShopHandler;

class MiniGameManager : public engine::Component {
 public:
  static inline MiniGameManager* Instance = nullptr;

  engine::CompRef<MachineUpgradeUI> machineUpgradeUI;
  int redBatAmount = 0;
  int blackBatAmount = 0;
  engine::CompRef<RolleteGameHandler> m_RolleteGame;
  engine::CompRef<CardGame> m_CardGame;
  engine::CompRef<DiceGame> m_DiceGame;
  engine::CompRef<HorseGame> m_HorseGame;
  engine::CompRef<RaceGame> m_RaceGame;
  engine::CompRef<ShopHandler> Shop;  // the scene's shop panel

  // The family's handler; none for None, an unknown value or a handler the scene left out.
  FamilyHandler* Handler(MiniGameType miniGameType) const;
  // The family's table nearest to target (the player when none), as its handler counts nearest:
  // what the single-table pads and panels use to find their table.
  MachineBase* NearestTable(MiniGameType miniGameType, const engine::Object* target = nullptr) const;
  // The family's unlock flag as its handler read it on creation.
  bool HandlerUnlocked(MiniGameType miniGameType) const;

  // Starts a round of the family through its handler (None and unknown values start nothing) and
  // reports the play to analytics in every case.
  void SetUpGame(MiniGameType miniGameType);
  // One Red or Black press of the betting panel, taken by the family's handler.
  void SelectCasinoButton(MiniGameType miniGameType, SelectButton selectButton);

  // Subscribes the family handlers (through the scene's manager, as Instance) to the bet chips
  // the game manager spawns. Once per process.
  static void ListenToState();

  void Awake() override { Instance = this; }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
};
