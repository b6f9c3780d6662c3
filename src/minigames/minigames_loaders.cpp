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
  // H is a template parameter, so a handler must have all five members under exactly these names
  // or its instantiation fails to compile. A member whose spelling differs between rooms has to
  // stay in that room's own loader.
  CASINO_FIELDS(f, c, EntryDoorHandler, LockOBJ, TMP_Value, Cash_Sprite, TMP_Hint);
}

// The room pads' pay-in step and the stop the scene may wire (buttons, triggers).
template <class H>
void RegisterRoomOperations(engine::SceneRegistry& r, const char* type) {
  // The type string and H are given separately and the compiler can't check that they agree, so
  // pass the same name the component is registered under. CheckToUnlock gets the event's integer
  // argument unchanged, while StopGame ignores the argument.
  r.Operation<H>(type, "CheckToUnlock", [](H& c, const EventArg& a) { c.CheckToUnlock(a.Int()); });
  r.Operation<H>(type, "StopGame", [](H& c, const EventArg&) { c.StopGame(); });
}

}  // namespace

void RegisterMiniGameComponents(engine::SceneRegistry& r) {
  r.Component<MiniGameManager>("MiniGameManager", [](MiniGameManager& c, FieldReader& f) {
    CASINO_FIELDS(f, c, machineUpgradeUI, m_RolleteGame, m_CardGame, m_DiceGame, m_HorseGame, m_RaceGame,
                  Shop);
  });
  // The roulette handler skips ReadRoom and reads its own set of fields, with no door, lock or
  // price label among them.
  r.Component<RolleteGameHandler>("RolleteGameHandler", [](RolleteGameHandler& c, FieldReader& f) {
    CASINO_FIELDS(f, c, RolleteMachines, DiceOBJ, TableUnlocker, ExchangeOBJ);
  });
  r.Operation<RolleteGameHandler>("RolleteGameHandler", "EnableExchange",
                                  [](RolleteGameHandler& c, const EventArg&) { c.EnableExchange(); });
  r.Operation<RolleteGameHandler>("RolleteGameHandler", "EnableAllTable",
                                  [](RolleteGameHandler& c, const EventArg&) { c.EnableAllTable(); });
  // The four rooms: the tables, the door, lock, price label, pop-up and price of each.
  r.Component<DiceGame>("DiceGame", [](DiceGame& c, FieldReader& f) {
    CASINO_FIELDS(f, c, DiceMachinesCollection);
    ReadRoom(c, f);
    CASINO_FIELDS(f, c, ShowPopUp, MAXSCORE_DICEGAME);
  });
  r.Component<CardGame>("CardGame", [](CardGame& c, FieldReader& f) {
    CASINO_FIELDS(f, c, CardMachines);
    ReadRoom(c, f);
    // The pop-up is spelled ShowPopUP here but ShowPopUp in the other three rooms, and each price
    // member has its own name, so neither can move into ReadRoom.
    CASINO_FIELDS(f, c, ShowPopUP, MAXSCORE_CARDGAME);
  });
  r.Component<HorseGame>("HorseGame", [](HorseGame& c, FieldReader& f) {
    CASINO_FIELDS(f, c, HorseMachinesCollection, NPCCollect);
    ReadRoom(c, f);
    CASINO_FIELDS(f, c, ShowPopUp, MAXSCORE_HORSERACEGAME);
  });
  r.Component<RaceGame>("RaceGame", [](RaceGame& c, FieldReader& f) {
    CASINO_FIELDS(f, c, RaceMachinesCollection, NPCCollect);
    ReadRoom(c, f);
    CASINO_FIELDS(f, c, ShowPopUp, MAXSCORE_CARRACEGAME);
  });
  RegisterRoomOperations<DiceGame>(r, "DiceGame");
  RegisterRoomOperations<CardGame>(r, "CardGame");
  RegisterRoomOperations<HorseGame>(r, "HorseGame");
  RegisterRoomOperations<RaceGame>(r, "RaceGame");
  // Only the dice and race rooms expose this operation; an event wired to it on the card or horse
  // room finds no registration here.
  r.Operation<DiceGame>("DiceGame", "ShowPopUPCondition",
                        [](DiceGame& c, const EventArg&) { c.ShowPopUPCondition(); });
  r.Operation<RaceGame>("RaceGame", "ShowPopUPCondition",
                        [](RaceGame& c, const EventArg&) { c.ShowPopUPCondition(); });
  // Roulette registers StopGame by itself because RegisterRoomOperations would also bind
  // CheckToUnlock, which belongs to the rooms.
  r.Operation<RolleteGameHandler>("RolleteGameHandler", "StopGame",
                                  [](RolleteGameHandler& c, const EventArg&) { c.StopGame(); });
}
