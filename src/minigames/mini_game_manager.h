#pragma once
// The scene's registry of the five family handlers and the upgrade panel, and the keeper of the
// current round's stakes. Setting up rounds and forwarding bet presses join it with the table
// games.
#include "platform/scene.h"
#include "state/shared_types.h"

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

  // Starts a round of the family through its handler (None and unknown values start nothing) and
  // reports the play to analytics in every case.
  void SetUpGame(MiniGameType miniGameType);
  // One Red or Black press of the betting panel, taken by the family's handler.
  void SelectCasinoButton(MiniGameType miniGameType, SelectButton selectButton);

  void Awake() override { Instance = this; }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
};
