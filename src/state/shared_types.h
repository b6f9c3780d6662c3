#pragma once
// Types shared by every subsystem of the game.
#include <string>
#include <utility>
#include <vector>

#include "platform/scene.h"

enum class MiniGameType {
  None = 0,
  RolleteGame = 1,
  DiceGame = 2,
  CardGame = 3,
  HorseGame = 4,
  RaceGame = 5
};
// The families by the names scene data gives them.
inline const std::vector<std::pair<std::string, MiniGameType>> kMiniGameTypeNames = {
    {"None", MiniGameType::None},           {"RolleteGame", MiniGameType::RolleteGame},
    {"DiceGame", MiniGameType::DiceGame},   {"CardGame", MiniGameType::CardGame},
    {"HorseGame", MiniGameType::HorseGame}, {"RaceGame", MiniGameType::RaceGame}};

enum class MachineNo { None = 0, One = 1, Two = 2, Three = 3, Four = 4 };
// The table numbers by the names scene data gives them.
inline const std::vector<std::pair<std::string, MachineNo>> kMachineNoNames = {{"None", MachineNo::None},
                                                                               {"One", MachineNo::One},
                                                                               {"Two", MachineNo::Two},
                                                                               {"Three", MachineNo::Three},
                                                                               {"Four", MachineNo::Four}};

enum class SelectButton { None = 0, Red = 1, Black = 2 };

enum class JoyStickDirection { Horizontal = 0, Vertical = 1, Both = 2 };

// One pile of items (a table's chips, a venue's money), stored by value in scene data arrays.
struct ChipCollectData {
  engine::ObjectRef SpwanPoint;
  float TotalChips = 0.0f;                    // kept only by the bar and restaurant
  std::vector<engine::ObjectRef> Collection;  // bottom first
};

// Rows of the four character upgrade tables held by GameManager. A level is a row index;
// MaxValue is the money that completes the level.
struct LuckFactorData {
  int LevelNo = 0;
  int MaxValue = 0;
  float LuckPercentage = 0.0f;  // win chance fed to the luck roll
};

struct ClothingData {
  int LevelNo = 0;
  int MaxValue = 0;
  float ClothValue = 0.0f;
};

struct MoneyValueData {
  int LevelNo = 0;
  int MaxValue = 0;
  float ReturnMoneyTimes = 1.0f;  // factor applied to winnings
};

struct CasinoStarData {
  float LevelNo = 0.0f;
  int MaxValue = 0;
};
