#pragma once
// The scene's UI hub: others reach the exchange timer and the mini-game panels through its
// Instance. The level-up checks and the coin flight join it with the shop.
#include "platform/scene.h"

class MoneyExchange;

class UIManager : public engine::Component {
 public:
  static inline UIManager* Instance = nullptr;

  engine::ObjectRef RolletePanel, CardPanel, DicePanel, HorsePanel, RacePanel;
  engine::ObjectRef MainCanvasScreen;  // flying coins are spawned under it
  engine::CompRef<MoneyExchange> moneyExchange;
  engine::ObjectRef CurrentOpenPanel;  // the mini-game panel opened last

  void Awake() override { Instance = this; }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
};
