#pragma once
// Every analytics event the game sends, as static operations called where the events happen.
// The scene's GameAnalyticsManager object starts the session.
#include <climits>
#include <string>

#include "platform/scene.h"
#include "state/shared_types.h"

class GameAnalyticsManager : public engine::Component {
 public:
  static constexpr const char* Collection_LifeTime_Money = "Collection_LifeTime_Money";
  static constexpr const char* Collection_LifeTime_Money_Last = "Collection_LifeTime_Money_Last";
  static constexpr const char* Collection_LifeTime_Chip = "Collection_LifeTime_Chip";
  static constexpr const char* Collection_LifeTime_Chip_Last = "Collection_LifeTime_Chip_Last";
  // The marker once the highest threshold has been reported: the largest value, treated as never
  // reached (a lifetime total saturates there), so nothing further is reported.
  static constexpr int kAllMilestonesReported = INT_MAX;

  void Awake() override;
  void Start() override { StartGASession(); }

  // Subscribes the money and chip milestones to the saved state's events (once per process; a
  // second call changes nothing).
  static void ListenToState();

  static void StartGASession();
  static void Send_LuckLevel();
  static void Send_ClothLevel();
  static void Send_Star();
  static void Send_IncreaseMiniGameCount(MiniGameType miniGameType);
  static void Send_LobbyUnlock();
  static void Send_GameUnlock(MiniGameType miniGameType);
  static void Send_MoneyEvent(int moneyValue);
  static void Send_ChipsEvent(int chipValue);

  static std::string GameName(MiniGameType type);
  // "Minigame_" + game name + "_Count".
  static std::string MiniGameCountKey(MiniGameType type);
};
