#pragma once
// The scene's UI hub: others reach the exchange timer, the casino star and the mini-game panels
// through its Instance. It also holds the level-up checks that run after each pay-in into an
// upgrade pad, and the coin flight of a won round.
#include "platform/scene.h"
#include "state/shared_types.h"

class MoneyExchange;
class CasinoStar;

class UIManager : public engine::Component {
 public:
  static inline UIManager* Instance = nullptr;

  engine::ObjectRef RolletePanel, CardPanel, DicePanel, HorsePanel, RacePanel;
  engine::ObjectRef MainCanvasScreen;  // flying coins are spawned under it
  engine::CompRef<CasinoStar> CasinoStarS;
  engine::CompRef<MoneyExchange> moneyExchange;
  engine::ObjectRef CurrentOpenPanel;  // the mini-game panel opened last

  // Where the coins of a won round fly to, as an anchored position of the main canvas.
  static constexpr float kCoinTargetX = 266.0f;
  static constexpr float kCoinTargetY = 794.0f;

  // The mini-game panels' close buttons: each stops its family's round through its handler.
  void CloseMiniGame(MiniGameType miniGameType);
  void CloseRolletGame();
  void CloseCardGame();
  void CloseDiceGame();
  void CloseHorseGame();
  void CloseRaceGame();

  // Subscribes the scene's UIManager (the newest, as Instance) to the upgrades' events: a pay-in
  // step restyles its label, a raised star level shows the new stars. Once per process.
  static void ListenToState();

  void Awake() override { Instance = this; }
  // A stored star payment that already reaches its total levels up at start.
  void Start() override { RefreshCasinoStarTMP(); }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }

  // Level-up checks: at most one level per call, raised once the paid-in value reaches the total.
  void RefreshLuckFactorTMP();
  void RefreshClothingTMP();
  void RefreshMoneyValueTMP();
  void RefreshCasinoStarTMP();

  // 8 to 11 coins grow in under MainCanvasScreen and fly to the money counter, all gone within
  // 1.5 s.
  void SetCoinAnimation();

  void OpenMiniGameUIPanel(MiniGameType miniGameType);
  void OpenRolleteGamePanel();
  void OpenDiceGamePanel();
  void OpenCardGamePanel();
  void OpenHorseGamePanel();
  void OpenRaceGamePanel();

 private:
  void LevelUpEffect();
  void OpenPanel(const engine::ObjectRef& panel);
};
