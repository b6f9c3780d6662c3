#pragma once
// The betting panel: opens when a round is announced, takes Red/Black presses through the
// manager during its countdown, shows the settled result and closes when the round completes.
#include <string>
#include <vector>

#include "platform/routine.h"
#include "platform/scene.h"
#include "state/shared_types.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

// The pictures that dress the panel for one table family.
struct MiniGameUIData {
  MiniGameType MiniGameTypeEnum = MiniGameType::None;
  std::string RedSprite;  // picture names (textures / sprites of the UI)
  std::string BlackSprite;
};

class MachineBase;

class MiniGameUI : public engine::Component {
 public:
  static inline MiniGameUI* Instance = nullptr;

  engine::ObjectRef NotMoneyPanel;
  engine::ObjectRef MiniGamePanel;
  engine::CompRef<engine::Button> SettingButton;
  engine::CompRef<engine::Button> GameCloseButton;
  engine::CompRef<engine::Button> GamePlayButton;
  engine::CompRef<engine::Button> Casino_RedButton;
  engine::CompRef<engine::Image> Image_RedButton;
  engine::CompRef<engine::Image> Image_RedScreen;
  engine::CompRef<engine::Text> TMP_RedBatAmount;
  engine::CompRef<engine::Text> TMP_RedBatCharge;
  engine::CompRef<engine::Text> Text_RedBatAmountScreen;
  engine::CompRef<engine::Button> Casino_BlackButton;
  engine::CompRef<engine::Image> Image_BlackButton;
  engine::CompRef<engine::Image> Image_BlackScreen;
  engine::CompRef<engine::Text> TMP_BlackBatAmount;
  engine::CompRef<engine::Text> TMP_BlackBatCharge;
  engine::CompRef<engine::Text> Text_BlackBatAmountScreen;
  engine::ObjectRef WinLosePanel;
  engine::CompRef<engine::Text> TMP_WinLose;
  engine::CompRef<engine::Text> TMP_YouWinLose;
  engine::CompRef<engine::Text> Text_FinalAmount;
  engine::CompRef<engine::Image> Image_Icon;
  engine::ObjectRef TimerPanel;
  engine::CompRef<engine::Text> TMP_Timer;
  std::vector<MiniGameUIData> MiniGameUIDatas;
  MiniGameUIData miniGameUIData;
  bool isFirst = true;                 // until the first round after creation has completed
  engine::RoutineHandle startTimerIE;  // the running countdown, if any

  void InitMiniGameUI(MiniGameType miniGameType);
  void EnableMiniGameUI();
  void DisableMiniGameUI();
  void EnableStartScreen();
  void DisableButtons();
  // The table m has read the stakes for what it shows: when it is the round this panel bets on,
  // RED and BLACK stop looking pressable now (a press would take nothing).
  void StakesRead(const MachineBase& m);
  void OpenHomeButton();
  void EnableNotMoneyPanel();
  void StartTimer(int timerTime);
  void RefreshRedBatAmount(int batAmount);
  void RefreshBlackBatAmount(int batAmount);
  void OpenWinLosePanel(bool gameWin, int amount);
  MiniGameUIData GetMiniGameUIData(MiniGameType gameType) const;
  float GetBatChargeValue(MiniGameType gameType) const;
  void AddButtonEvent(MiniGameType gameType);
  void AddCloseButtonEvent(MiniGameType gameType);
  // Leaves the round as the close button does, but only while the close button shows (before
  // any stake was accepted); for Escape and the system back key. True when it closed.
  bool CloseIfAllowed();

  engine::Routine IEStartTimer(int timerTime);
  engine::Routine IEEnableNotMoneyPanel();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // The family of the round the panel was opened for: its tie rule decides the icon.
  MiniGameType gameType_ = MiniGameType::None;
};
