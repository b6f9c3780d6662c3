// Scene-data loaders of the progression components. Field names are the C++ member names.
#include "platform/scene_data.h"
#include "platform/ui.h"
#include "progression/area_unlocks.h"
#include "progression/income_venue.h"
#include "progression/money_exchange.h"
#include "progression/ui_manager.h"

namespace {

// Reads one pile record for RegisterVenue's array. The object links go through Ref and the plain
// value TotalChips through Read, so a member that changes from one sort to the other needs the
// other call.
void ReadPile(ChipCollectData& d, engine::FieldReader& f) {
  f.Ref("SpwanPoint", d.SpwanPoint);
  f.Read("TotalChips", d.TotalChips);
  f.Ref("Collection", d.Collection);
}

// Common registration of the venues: the pile list and the IncreaseCoins operation are the same
// for V, and label adds the venue's own field.
template <class V>
void RegisterVenue(engine::SceneRegistry& r, const std::string& name,
                   std::function<void(V&, engine::FieldReader&)> label) {
  // The copy of label in the capture outlives this function's parameter, which is gone once
  // RegisterVenue returns.
  r.Component<V>(name, [label](V& c, engine::FieldReader& f) {
    f.Array<ChipCollectData>("ChipCollectDatas", c.ChipCollectDatas, ReadPile);
    label(c, f);
  });
  r.Operation<V>(name, "IncreaseCoins", [](V& c, const engine::EventArg&) { c.IncreaseCoins(); });
}

}  // namespace

// Fills the registry with the progression components. The field keys are strings typed by hand
// beside the members, so the compiler does not notice when one is misspelt or a member is renamed;
// key and scene data must be kept equal by whoever edits them.
void RegisterProgressionComponents(engine::SceneRegistry& r) {
  RegisterVenue<BarShop>(
      r, "BarShop", [](BarShop& c, engine::FieldReader& f) { f.Ref("Bar_CollectCoin", c.Bar_CollectCoin); });
  RegisterVenue<Restaurant>(r, "Restaurant", [](Restaurant& c, engine::FieldReader& f) {
    f.Ref("Restaurent_CollectCoin", c.Restaurent_CollectCoin);
  });
  // No loader is given: only the StopExchange operation below ties this component to scene data.
  r.Component<MoneyExchange>("MoneyExchange");
  r.Operation<MoneyExchange>("MoneyExchange", "StopExchange",
                             [](MoneyExchange& c, const engine::EventArg&) { c.StopExchange(); });
  r.Component<UIManager>("UIManager", [](UIManager& c, engine::FieldReader& f) {
    f.Ref("RolletePanel", c.RolletePanel);
    f.Ref("CardPanel", c.CardPanel);
    f.Ref("DicePanel", c.DicePanel);
    f.Ref("HorsePanel", c.HorsePanel);
    f.Ref("RacePanel", c.RacePanel);
    f.Ref("MainCanvasScreen", c.MainCanvasScreen);
    f.Ref("moneyExchange", c.moneyExchange);
  });
  // UnlockEvent is read with f.Event, as it is neither an object link nor a plain value.
  // InvokeEvent below passes on the integer of the calling event.
  r.Component<MiniGameUnlockTrigger>(
      "MiniGameUnlockTrigger",
      [](MiniGameUnlockTrigger& c, engine::FieldReader& f) { f.Event("UnlockEvent", c.UnlockEvent); });
  r.Operation<MiniGameUnlockTrigger>(
      "MiniGameUnlockTrigger", "InvokeEvent",
      [](MiniGameUnlockTrigger& c, const engine::EventArg& a) { c.InvokeEvent(a.Int()); });
  // HasUnlocked comes from the scene data, so a door can start out either way; the two angle
  // ranges are values, the other three fields links.
  r.Component<DoorHandler>("DoorHandler", [](DoorHandler& c, engine::FieldReader& f) {
    f.Read("HasUnlocked", c.HasUnlocked);
    f.Ref("MainDoorPoint", c.MainDoorPoint);
    f.Ref("DoorRight", c.DoorRight);
    f.Ref("DoorLeft", c.DoorLeft);
    f.Read("minMaxAngleRight", c.minMaxAngleRight);
    f.Read("minMaxAngleLeft", c.minMaxAngleLeft);
  });
  r.Operation<DoorHandler>("DoorHandler", "CloseDoor",
                           [](DoorHandler& c, const engine::EventArg&) { c.CloseDoor(); });
  r.Component<LobbyUnlock>("LobbyUnlock", [](LobbyUnlock& c, engine::FieldReader& f) {
    f.Ref("LobbyTrigger", c.LobbyTrigger);
    f.Ref("door1", c.door1);
    f.Ref("door2", c.door2);
    f.Ref("LockOBJ", c.LockOBJ);
    f.Ref("ExitArrow", c.ExitArrow);
    f.Ref("TMP_Price", c.TMP_Price);
    f.Ref("TMP_Hint", c.TMP_Hint);
    f.Ref("NPCs", c.NPCs);
    f.Ref("DiceUnlock", c.DiceUnlock);
    f.Ref("RolleteUnlock", c.RolleteUnlock);
  });
  r.Operation<LobbyUnlock>("LobbyUnlock", "Unlock",
                           [](LobbyUnlock& c, const engine::EventArg& a) { c.Unlock(a.Int()); });
  // The exchanger named "One" in the data is the one SpendGuard saves for, and its Price sets how
  // much is kept back.
  r.Component<ExchangerUnlock>("ExchangerUnlock", [](ExchangerUnlock& c, engine::FieldReader& f) {
    // The data holds names, so the enumerators may be renumbered freely, but a new machine number
    // needs its own pair here.
    f.ReadEnum("MachineNoEnum", c.MachineNoEnum,
               {{"None", MachineNo::None},
                {"One", MachineNo::One},
                {"Two", MachineNo::Two},
                {"Three", MachineNo::Three},
                {"Four", MachineNo::Four}});
    f.Read("Price", c.Price);
    f.Ref("ExchangerOBJ", c.ExchangerOBJ);
    f.Ref("UnlockOBJ", c.UnlockOBJ);
    f.Ref("DiceGameOBJ", c.DiceGameOBJ);
    f.Ref("TMP_Price", c.TMP_Price);
  });
  r.Operation<ExchangerUnlock>("ExchangerUnlock", "Unlock",
                               [](ExchangerUnlock& c, const engine::EventArg& a) { c.Unlock(a.Int()); });
  // Has a field to load but no operation, so scene events cannot call it through this table.
  r.Component<HorseGameUnlock>("HorseGameUnlock", [](HorseGameUnlock& c, engine::FieldReader& f) {
    f.Ref("CurrentText", c.CurrentText);
  });
}
