// Scene-data loaders of the mini-game manager and the family handlers. Field names are the C++
// member names.
#include "machines/card_machine.h"
#include "machines/dice_machine.h"
#include "machines/horse_machine.h"
#include "machines/machine_upgrade_ui.h"
#include "machines/race_machine.h"
#include "machines/rollete_machine.h"
#include "minigames/game_handlers.h"
#include "minigames/mini_game_manager.h"
#include "platform/scene_data.h"
#include "platform/ui.h"
#include "progression/area_unlocks.h"
#include "progression/shop_handler.h"

using engine::EventArg;
using engine::FieldReader;

namespace {

// What every room handler holds alike: its door, lock, price label, money icon and hint.
template <class H>
void ReadRoom(H& c, FieldReader& f) {
  f.Ref("EntryDoorHandler", c.EntryDoorHandler);
  f.Ref("LockOBJ", c.LockOBJ);
  f.Ref("TMP_Value", c.TMP_Value);
  f.Ref("Cash_Sprite", c.Cash_Sprite);
  f.Ref("TMP_Hint", c.TMP_Hint);
}

// The room pads' pay-in step and the stop the scene may wire (buttons, triggers).
template <class H>
void RegisterRoomOperations(engine::SceneRegistry& r, const char* type) {
  r.Operation<H>(type, "CheckToUnlock", [](H& c, const EventArg& a) { c.CheckToUnlock(a.Int()); });
  r.Operation<H>(type, "StopGame", [](H& c, const EventArg&) { c.StopGame(); });
}

}  // namespace

void RegisterMiniGameComponents(engine::SceneRegistry& r) {
  r.Component<MiniGameManager>("MiniGameManager", [](MiniGameManager& c, FieldReader& f) {
    f.Ref("machineUpgradeUI", c.machineUpgradeUI);
    f.Ref("m_RolleteGame", c.m_RolleteGame);
    f.Ref("m_CardGame", c.m_CardGame);
    f.Ref("m_DiceGame", c.m_DiceGame);
    f.Ref("m_HorseGame", c.m_HorseGame);
    f.Ref("m_RaceGame", c.m_RaceGame);
    f.Ref("Shop", c.Shop);
  });
  r.Component<RolleteGameHandler>("RolleteGameHandler", [](RolleteGameHandler& c, FieldReader& f) {
    f.Ref("RolleteMachines", c.RolleteMachines);
    f.Ref("DiceOBJ", c.DiceOBJ);
    f.Ref("TableUnlocker", c.TableUnlocker);
    f.Ref("ExchangeOBJ", c.ExchangeOBJ);
  });
  r.Operation<RolleteGameHandler>("RolleteGameHandler", "EnableExchange",
                                  [](RolleteGameHandler& c, const EventArg&) { c.EnableExchange(); });
  r.Operation<RolleteGameHandler>("RolleteGameHandler", "EnableAllTable",
                                  [](RolleteGameHandler& c, const EventArg&) { c.EnableAllTable(); });
  // The four rooms: the tables, the door, lock, price label, pop-up and price of each.
  r.Component<DiceGame>("DiceGame", [](DiceGame& c, FieldReader& f) {
    f.Ref("DiceMachinesCollection", c.DiceMachinesCollection);
    ReadRoom(c, f);
    f.Ref("ShowPopUp", c.ShowPopUp);
    f.Read("MAXSCORE_DICEGAME", c.MAXSCORE_DICEGAME);
  });
  r.Component<CardGame>("CardGame", [](CardGame& c, FieldReader& f) {
    f.Ref("CardMachines", c.CardMachines);
    ReadRoom(c, f);
    f.Ref("ShowPopUP", c.ShowPopUP);
    f.Read("MAXSCORE_CARDGAME", c.MAXSCORE_CARDGAME);
  });
  r.Component<HorseGame>("HorseGame", [](HorseGame& c, FieldReader& f) {
    f.Ref("HorseMachinesCollection", c.HorseMachinesCollection);
    f.Ref("NPCCollect", c.NPCCollect);
    ReadRoom(c, f);
    f.Ref("ShowPopUp", c.ShowPopUp);
    f.Read("MAXSCORE_HORSERACEGAME", c.MAXSCORE_HORSERACEGAME);
  });
  r.Component<RaceGame>("RaceGame", [](RaceGame& c, FieldReader& f) {
    f.Ref("RaceMachinesCollection", c.RaceMachinesCollection);
    f.Ref("NPCCollect", c.NPCCollect);
    ReadRoom(c, f);
    f.Ref("ShowPopUp", c.ShowPopUp);
    f.Read("MAXSCORE_CARRACEGAME", c.MAXSCORE_CARRACEGAME);
  });
  RegisterRoomOperations<DiceGame>(r, "DiceGame");
  RegisterRoomOperations<CardGame>(r, "CardGame");
  RegisterRoomOperations<HorseGame>(r, "HorseGame");
  RegisterRoomOperations<RaceGame>(r, "RaceGame");
  r.Operation<DiceGame>("DiceGame", "ShowPopUPCondition",
                        [](DiceGame& c, const EventArg&) { c.ShowPopUPCondition(); });
  r.Operation<RaceGame>("RaceGame", "ShowPopUPCondition",
                        [](RaceGame& c, const EventArg&) { c.ShowPopUPCondition(); });
  r.Operation<RolleteGameHandler>("RolleteGameHandler", "StopGame",
                                  [](RolleteGameHandler& c, const EventArg&) { c.StopGame(); });
}
