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

// One name table serves both the play points and the panel's picture entries, so a family is
// spelled alike in both places of the scene data.
const auto& kFamilies = kMiniGameTypeNames;

// Reads the fields that all five result panels share. It takes the base by reference, so each
// panel's loader passes its own component and then reads the pair of labels only that panel has.
// The member names are also the scene data's keys: renaming a member here means renaming it in the
// scenes.
void ReadCore(ResultPanelCore& c, FieldReader& f) {
  CASINO_FIELDS(f, c, TimerOBJ, TMP_Timer, RedTrans, BlackTrans, TMP_WinLose, TMP_Amount, FrameBG);
}

// Registers the four operations the result panels have in common, once per concrete type. The
// calls go through T, so a panel that declares its own version of a method gets that one and not
// the core's.
template <class T>
void PanelOperations(engine::SceneRegistry& r, const std::string& type) {
  r.Operation<T>(type, "ResetUI", [](T& c, const EventArg&) { c.ResetUI(); });
  r.Operation<T>(type, "Refresh", [](T& c, const EventArg&) { c.Refresh(); });
  // Of the four, only this one uses the event's argument; the others ignore whatever the button
  // sends.
  r.Operation<T>(type, "StartTimer", [](T& c, const EventArg& a) { c.StartTimer(a.Float(3.0f)); });
  r.Operation<T>(type, "CloseUI", [](T& c, const EventArg&) { c.CloseUI(); });
}

}  // namespace

// Ties type names in scene data to components and to the operations a button may name. A
// component's reader fills its members from the data, while an operation is a small lambda that
// captures nothing and forwards to a method of the component it is handed.
void RegisterMiniGameFlowComponents(engine::SceneRegistry& r) {
  r.Component<MiniGameTrigger>("MiniGameTrigger", [](MiniGameTrigger& c, FieldReader& f) {
    f.ReadEnum("MiniGameTypeEnum", c.MiniGameTypeEnum, kFamilies);
  });
  r.Operation<MiniGameTrigger>("MiniGameTrigger", "PlayGame",
                               [](MiniGameTrigger& c, const EventArg&) { c.PlayGame(); });
  // GameManager here, and UIManager at the end, get operations only; this function gives neither a
  // field reader.
  r.Operation<GameManager>("GameManager", "PlayMiniGame",
                           [](GameManager& c, const EventArg&) { c.PlayMiniGame(); });

  r.Component<MiniGameUI>("MiniGameUI", [](MiniGameUI& c, FieldReader& f) {
    CASINO_FIELDS(f, c, NotMoneyPanel, MiniGamePanel, SettingButton, GameCloseButton, GamePlayButton,
                  Casino_RedButton, Image_RedButton, Image_RedScreen, TMP_RedBatAmount, TMP_RedBatCharge,
                  Text_RedBatAmountScreen, Casino_BlackButton, Image_BlackButton, Image_BlackScreen,
                  TMP_BlackBatAmount, TMP_BlackBatCharge, Text_BlackBatAmountScreen, WinLosePanel,
                  TMP_WinLose, TMP_YouWinLose, Text_FinalAmount, Image_Icon, TimerPanel, TMP_Timer);
    // Each entry is read through its own reader g, so its keys belong to the entry and not to the
    // panel. GetMiniGameUIData takes the first entry of a family, so a second entry for the same
    // family has no effect.
    f.Array<MiniGameUIData>("MiniGameUIDatas", c.MiniGameUIDatas, [](MiniGameUIData& d, FieldReader& g) {
      g.ReadEnum("MiniGameTypeEnum", d.MiniGameTypeEnum, kFamilies);
      CASINO_FIELDS(g, d, RedSprite, BlackSprite);
    });
  });
  r.Operation<MiniGameUI>("MiniGameUI", "EnableStartScreen",
                          [](MiniGameUI& c, const EventArg&) { c.EnableStartScreen(); });
  r.Operation<MiniGameUI>("MiniGameUI", "OpenHomeButton",
                          [](MiniGameUI& c, const EventArg&) { c.OpenHomeButton(); });
  // CloseIfAllowed reports whether it pressed the close button; a wired button has no use for
  // that, so the result is dropped.
  r.Operation<MiniGameUI>("MiniGameUI", "CloseIfAllowed",
                          [](MiniGameUI& c, const EventArg&) { c.CloseIfAllowed(); });

  // The five result panels follow one pattern: the shared core first, then the labels that carry
  // the family's own names.
  r.Component<DiceGameUI>("DiceGameUI", [](DiceGameUI& c, FieldReader& f) {
    ReadCore(c, f);
    CASINO_FIELDS(f, c, TMP_RedDice, TMP_BlackDice);
  });
  r.Component<CardUI>("CardUI", [](CardUI& c, FieldReader& f) {
    ReadCore(c, f);
    CASINO_FIELDS(f, c, TMP_RedCard, TMP_BlackCard);
  });
  r.Component<HorseUI>("HorseUI", [](HorseUI& c, FieldReader& f) {
    ReadCore(c, f);
    CASINO_FIELDS(f, c, TMP_RedHorse, TMP_BlackHorse);
  });
  r.Component<RaceUI>("RaceUI", [](RaceUI& c, FieldReader& f) {
    ReadCore(c, f);
    CASINO_FIELDS(f, c, TMP_RedRace, TMP_BlackRace);
  });
  r.Component<RolleteUI>("RolleteUI", [](RolleteUI& c, FieldReader& f) {
    ReadCore(c, f);
    CASINO_FIELDS(f, c, CustomBatButtons, TMP_RedChip, TMP_BlackChip);
  });
  // Each string repeats the name the panel was registered under above, so that its fields and its
  // operations meet under one type.
  PanelOperations<DiceGameUI>(r, "DiceGameUI");
  PanelOperations<CardUI>(r, "CardUI");
  PanelOperations<HorseUI>(r, "HorseUI");
  PanelOperations<RaceUI>(r, "RaceUI");
  PanelOperations<RolleteUI>(r, "RolleteUI");

  // No reader is passed for this type, nor for TableRound and StopState below: they are created by
  // name and take no fields from this loader.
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
