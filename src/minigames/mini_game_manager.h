#pragma once
// The scene's registry of the five family handlers and the upgrade panel, and the keeper of the
// current round's stakes. Setting up rounds and forwarding bet presses join it with the table
// games.
#include "platform/scene.h"

class MachineUpgradeUI;
class RolleteGameHandler;
class DiceGame;
class CardGame;
class HorseGame;
class RaceGame;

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

  void Awake() override { Instance = this; }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
};
