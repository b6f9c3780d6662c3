// Scene-data loaders of the play points, the betting panel, the result panels and the small table
// components, and the operations their buttons may be wired to. Field names are the C++ member
// names; families may be given by name ("RolleteGame") or by value.
#include "minigames/mini_game_trigger.h"
#include "minigames/mini_game_ui.h"
#include "minigames/result_panels.h"
#include "minigames/table_components.h"
#include "platform/scene_data.h"
#include "platform/ui.h"
#include "progression/ui_manager.h"
#include "state/game_manager.h"

using engine::EventArg;
using engine::FieldReader;

namespace {

const auto& kFamilies = kMiniGameTypeNames;

void ReadCore(ResultPanelCore& c, FieldReader& f) {
  f.Ref("TimerOBJ", c.TimerOBJ);
  f.Ref("TMP_Timer", c.TMP_Timer);
  f.Ref("RedTrans", c.RedTrans);
  f.Ref("BlackTrans", c.BlackTrans);
  f.Ref("TMP_WinLose", c.TMP_WinLose);
  f.Ref("TMP_Amount", c.TMP_Amount);
  f.Ref("FrameBG", c.FrameBG);
}

template <class T>
void PanelOperations(engine::SceneRegistry& r, const std::string& type) {
  r.Operation<T>(type, "ResetUI", [](T& c, const EventArg&) { c.ResetUI(); });
  r.Operation<T>(type, "Refresh", [](T& c, const EventArg&) { c.Refresh(); });
  r.Operation<T>(type, "StartTimer", [](T& c, const EventArg& a) { c.StartTimer(a.Float(3.0f)); });
  r.Operation<T>(type, "CloseUI", [](T& c, const EventArg&) { c.CloseUI(); });
}

}  // namespace

void RegisterMiniGameFlowComponents(engine::SceneRegistry& r) {
  r.Component<MiniGameTrigger>("MiniGameTrigger", [](MiniGameTrigger& c, FieldReader& f) {
    f.ReadEnum("MiniGameTypeEnum", c.MiniGameTypeEnum, kFamilies);
  });
  r.Operation<MiniGameTrigger>("MiniGameTrigger", "PlayGame",
                               [](MiniGameTrigger& c, const EventArg&) { c.PlayGame(); });
  r.Operation<GameManager>("GameManager", "PlayMiniGame",
                           [](GameManager& c, const EventArg&) { c.PlayMiniGame(); });

  r.Component<MiniGameUI>("MiniGameUI", [](MiniGameUI& c, FieldReader& f) {
    f.Ref("NotMoneyPanel", c.NotMoneyPanel);
    f.Ref("MiniGamePanel", c.MiniGamePanel);
    f.Ref("SettingButton", c.SettingButton);
    f.Ref("GameCloseButton", c.GameCloseButton);
    f.Ref("GamePlayButton", c.GamePlayButton);
    f.Ref("Casino_RedButton", c.Casino_RedButton);
    f.Ref("Image_RedButton", c.Image_RedButton);
    f.Ref("Image_RedScreen", c.Image_RedScreen);
    f.Ref("TMP_RedBatAmount", c.TMP_RedBatAmount);
    f.Ref("TMP_RedBatCharge", c.TMP_RedBatCharge);
    f.Ref("Text_RedBatAmountScreen", c.Text_RedBatAmountScreen);
    f.Ref("Casino_BlackButton", c.Casino_BlackButton);
    f.Ref("Image_BlackButton", c.Image_BlackButton);
    f.Ref("Image_BlackScreen", c.Image_BlackScreen);
    f.Ref("TMP_BlackBatAmount", c.TMP_BlackBatAmount);
    f.Ref("TMP_BlackBatCharge", c.TMP_BlackBatCharge);
    f.Ref("Text_BlackBatAmountScreen", c.Text_BlackBatAmountScreen);
    f.Ref("WinLosePanel", c.WinLosePanel);
    f.Ref("TMP_WinLose", c.TMP_WinLose);
    f.Ref("TMP_YouWinLose", c.TMP_YouWinLose);
    f.Ref("Text_FinalAmount", c.Text_FinalAmount);
    f.Ref("Image_Icon", c.Image_Icon);
    f.Ref("TimerPanel", c.TimerPanel);
    f.Ref("TMP_Timer", c.TMP_Timer);
    f.Array<MiniGameUIData>("MiniGameUIDatas", c.MiniGameUIDatas, [](MiniGameUIData& d, FieldReader& g) {
      g.ReadEnum("MiniGameTypeEnum", d.MiniGameTypeEnum, kFamilies);
      g.Read("RedSprite", d.RedSprite);
      g.Read("BlackSprite", d.BlackSprite);
    });
  });
  r.Operation<MiniGameUI>("MiniGameUI", "EnableStartScreen",
                          [](MiniGameUI& c, const EventArg&) { c.EnableStartScreen(); });
  r.Operation<MiniGameUI>("MiniGameUI", "OpenHomeButton",
                          [](MiniGameUI& c, const EventArg&) { c.OpenHomeButton(); });
  r.Operation<MiniGameUI>("MiniGameUI", "CloseIfAllowed",
                          [](MiniGameUI& c, const EventArg&) { c.CloseIfAllowed(); });

  r.Component<DiceGameUI>("DiceGameUI", [](DiceGameUI& c, FieldReader& f) {
    ReadCore(c, f);
    f.Ref("TMP_RedDice", c.TMP_RedDice);
    f.Ref("TMP_BlackDice", c.TMP_BlackDice);
  });
  r.Component<CardUI>("CardUI", [](CardUI& c, FieldReader& f) {
    ReadCore(c, f);
    f.Ref("TMP_RedCard", c.TMP_RedCard);
    f.Ref("TMP_BlackCard", c.TMP_BlackCard);
  });
  r.Component<HorseUI>("HorseUI", [](HorseUI& c, FieldReader& f) {
    ReadCore(c, f);
    f.Ref("TMP_RedHorse", c.TMP_RedHorse);
    f.Ref("TMP_BlackHorse", c.TMP_BlackHorse);
  });
  r.Component<RaceUI>("RaceUI", [](RaceUI& c, FieldReader& f) {
    ReadCore(c, f);
    f.Ref("TMP_RedRace", c.TMP_RedRace);
    f.Ref("TMP_BlackRace", c.TMP_BlackRace);
  });
  r.Component<RolleteUI>("RolleteUI", [](RolleteUI& c, FieldReader& f) {
    ReadCore(c, f);
    f.Ref("CustomBatButtons", c.CustomBatButtons);
    f.Ref("TMP_RedChip", c.TMP_RedChip);
    f.Ref("TMP_BlackChip", c.TMP_BlackChip);
  });
  PanelOperations<DiceGameUI>(r, "DiceGameUI");
  PanelOperations<CardUI>(r, "CardUI");
  PanelOperations<HorseUI>(r, "HorseUI");
  PanelOperations<RaceUI>(r, "RaceUI");
  PanelOperations<RolleteUI>(r, "RolleteUI");

  r.Component<CustomBatButton>("CustomBatButton");
  r.Operation<CustomBatButton>("CustomBatButton", "PlayAnimation",
                               [](CustomBatButton& c, const EventArg&) { c.PlayAnimation(); });
  r.Component<TableRound>("TableRound");
  r.Component<StopState>("StopState");
  r.Operation<StopState>("StopState", "StopOnStay", [](StopState& c, const EventArg&) { c.StopOnStay(); });

  r.Operation<UIManager>("UIManager", "CloseRolletGame",
                         [](UIManager& c, const EventArg&) { c.CloseRolletGame(); });
  r.Operation<UIManager>("UIManager", "CloseCardGame",
                         [](UIManager& c, const EventArg&) { c.CloseCardGame(); });
  r.Operation<UIManager>("UIManager", "CloseDiceGame",
                         [](UIManager& c, const EventArg&) { c.CloseDiceGame(); });
  r.Operation<UIManager>("UIManager", "CloseHorseGame",
                         [](UIManager& c, const EventArg&) { c.CloseHorseGame(); });
  r.Operation<UIManager>("UIManager", "CloseRaceGame",
                         [](UIManager& c, const EventArg&) { c.CloseRaceGame(); });
}
