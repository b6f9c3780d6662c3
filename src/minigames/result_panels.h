#pragma once
// The tables' own result panels, one per family: the two stakes with the side set last standing
// out, a countdown, and "YOU WIN " / "YOU LOSE " with an amount that counts up before the panel
// hides itself. They share one core; each family keeps its own label names and differences.
#include <vector>

#include "platform/routine.h"
#include "platform/scene.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine
class CustomBatButton;

class ResultPanelCore : public engine::Component {
 public:
  engine::ObjectRef TimerOBJ;
  engine::CompRef<engine::Text> TMP_Timer;
  engine::CompRef<engine::RectTransform> RedTrans;
  engine::CompRef<engine::RectTransform> BlackTrans;
  engine::CompRef<engine::Text> TMP_WinLose;
  engine::CompRef<engine::Text> TMP_Amount;
  engine::ObjectRef FrameBG;
  bool isRed = true;  // the side set last

  void ResetUI();
  void Refresh();
  // Counts timerTime down every frame; a new countdown replaces the running one.
  void StartTimer(float timerTime);
  void ShowStatus(bool isWin, int amount);
  void CloseUI();

  engine::Routine IEStartTimer(float timerTime);

 protected:
  struct Traits {
    bool refreshOnSet = true;  // setting a stake also restyles the sides
    bool hasLayout = true;     // ResetUI, Refresh and CloseUI act
    bool logAmount = false;    // ShowStatus writes "Amount: {0}"
    bool roundCount = true;    // the count-up shows whole numbers
  };
  explicit ResultPanelCore(Traits traits) : traits_(traits) {}
  virtual engine::CompRef<engine::Text>& RedLabel() = 0;
  virtual engine::CompRef<engine::Text>& BlackLabel() = 0;
  void SetRed(int amount);
  void SetBlack(int amount);

 private:
  engine::Routine IEHideLater();
  Traits traits_;
  engine::RoutineHandle timer_;
};

class DiceGameUI : public ResultPanelCore {
 public:
  DiceGameUI() : ResultPanelCore({}) {}
  engine::CompRef<engine::Text> TMP_RedDice, TMP_BlackDice;
  void SetRedDiceTMP(int amount) { SetRed(amount); }
  void SetBlackDiceTMP(int amount) { SetBlack(amount); }

 protected:
  engine::CompRef<engine::Text>& RedLabel() override { return TMP_RedDice; }
  engine::CompRef<engine::Text>& BlackLabel() override { return TMP_BlackDice; }
};

class CardUI : public ResultPanelCore {
 public:
  CardUI() : ResultPanelCore({.logAmount = true, .roundCount = false}) {}
  engine::CompRef<engine::Text> TMP_RedCard, TMP_BlackCard;
  void SetRedCardTMP(int amount) { SetRed(amount); }
  void SetBlackCardTMP(int amount) { SetBlack(amount); }

 protected:
  engine::CompRef<engine::Text>& RedLabel() override { return TMP_RedCard; }
  engine::CompRef<engine::Text>& BlackLabel() override { return TMP_BlackCard; }
};

class HorseUI : public ResultPanelCore {
 public:
  HorseUI() : ResultPanelCore({}) {}
  engine::CompRef<engine::Text> TMP_RedHorse, TMP_BlackHorse;
  void SetRedHorseTMP(int amount) { SetRed(amount); }
  void SetBlackHorseTMP(int amount) { SetBlack(amount); }

 protected:
  engine::CompRef<engine::Text>& RedLabel() override { return TMP_RedHorse; }
  engine::CompRef<engine::Text>& BlackLabel() override { return TMP_BlackHorse; }
};

class RaceUI : public ResultPanelCore {
 public:
  RaceUI() : ResultPanelCore({}) {}
  engine::CompRef<engine::Text> TMP_RedRace, TMP_BlackRace;
  void SetRedRaceTMP(int amount) { SetRed(amount); }
  void SetBlackRaceTMP(int amount) { SetBlack(amount); }

 protected:
  engine::CompRef<engine::Text>& RedLabel() override { return TMP_RedRace; }
  engine::CompRef<engine::Text>& BlackLabel() override { return TMP_BlackRace; }
};

// The roulette's panel keeps only the stakes, the countdown and the result: its reset, restyle
// and close do nothing.
class RolleteUI : public ResultPanelCore {
 public:
  RolleteUI() : ResultPanelCore({.refreshOnSet = false, .hasLayout = false}) {}
  std::vector<engine::CompRef<CustomBatButton>> CustomBatButtons;
  engine::CompRef<engine::Text> TMP_RedChip, TMP_BlackChip;
  void SetRedChipsTMP(int amount) { SetRed(amount); }
  void SetBlackChipsTMP(int amount) { SetBlack(amount); }
  void ButtonAnimation() {}

 protected:
  engine::CompRef<engine::Text>& RedLabel() override { return TMP_RedChip; }
  engine::CompRef<engine::Text>& BlackLabel() override { return TMP_BlackChip; }
};
