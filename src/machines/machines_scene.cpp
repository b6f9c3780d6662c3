// Scene-data loaders of the table components. Field names are the C++ member names; families and
// numbers may be given by name ("RolleteGame", "One") or by value.
#include "machines/card_machine.h"
#include "machines/dice_machine.h"
#include "machines/horse_machine.h"
#include "machines/machine_collect_money.h"
#include "machines/machine_unlock.h"
#include "machines/machine_upgrade_ui.h"
#include "machines/race_machine.h"
#include "machines/rollete_machine.h"
#include "platform/scene_data.h"
#include "platform/ui.h"

using engine::EventArg;
using engine::FieldReader;

namespace {

// The names scene data may use for a family. A new family needs a row here before data can give it
// by name.
const std::vector<std::pair<std::string, MiniGameType>> kFamilies = {
    {"None", MiniGameType::None},           {"RolleteGame", MiniGameType::RolleteGame},
    {"DiceGame", MiniGameType::DiceGame},   {"CardGame", MiniGameType::CardGame},
    {"HorseGame", MiniGameType::HorseGame}, {"RaceGame", MiniGameType::RaceGame}};
// Table numbers by name. The number has an effect beyond labelling: roulette tables other than One
// stay closed to payment until the first exchanger is unlocked.
const std::vector<std::pair<std::string, MachineNo>> kNumbers = {{"None", MachineNo::None},
                                                                 {"One", MachineNo::One},
                                                                 {"Two", MachineNo::Two},
                                                                 {"Three", MachineNo::Three},
                                                                 {"Four", MachineNo::Four}};

// Keys are spelled out as strings, apart from the member names. Renaming a member leaves existing
// scene data valid as long as the string stays the same.
void ReadPile(ChipCollectData& d, FieldReader& f) {
  f.Ref("SpwanPoint", d.SpwanPoint);
  f.Read("TotalChips", d.TotalChips);
  f.Ref("Collection", d.Collection);
}

// One row describes one level. The values hold while the table stands on the row, and the prices
// pay for the step to the next: with two rows, row 0 sells the only upgrade and the prices of row
// 1 are not charged.
void ReadUpgradeRow(MachineUIData& d, FieldReader& f) {
  f.Read("ChipTime", d.ChipTime);
  f.Read("ChipTimePrice", d.ChipTimePrice);
  f.Read("ChipCapacity", d.ChipCapacity);
  f.Read("ChipCapacityPrice", d.ChipCapacityPrice);
}

// The fields common to all tables. It takes the base class, so both the bought tables and the
// races can pass themselves in.
void ReadMachine(MachineBase& c, FieldReader& f) {
  f.ReadEnum("MachineNoEnum", c.MachineNoEnum, kNumbers);
  f.Read("BatCharge", c.BatCharge);
  f.Ref("UpgradeFill", c.UpgradeFill);
  f.Ref("ChipsFullOBJ", c.ChipsFullOBJ);
  // Each element of the list is one pile, read by ReadPile into its own ChipCollectData.
  f.Array<ChipCollectData>("ChipCollectDatas", c.ChipCollectDatas, ReadPile);
  f.Ref("PlayPoint", c.PlayPoint);
  f.Ref("PriceUI", c.PriceUI);
  f.Ref("LockOBJ", c.LockOBJ);
  f.Ref("ChipsCollect", c.ChipsCollect);
  f.Ref("MachineUnlockOBJ", c.MachineUnlockOBJ);
  f.Ref("TableNPCs", c.TableNPCs);
  f.Ref("chipSpwnPoint", c.chipSpwnPoint);
  f.Ref("Particles", c.Particles);
}

// Base fields first, then those of a table that is bought. The seat check comes last because it
// needs ChairNPC already filled, and it is skipped when the key is absent.
void ReadPayable(PayableMachine& c, FieldReader& f) {
  ReadMachine(c, f);
  // The unlock pad measures payments against this total: at a price of 500 with 300 paid, it shows
  // 200 still to pay.
  f.Read("MachinePrice", c.MachinePrice);
  f.Ref("Text_Price", c.Text_Price);
  f.Ref("MachineOBJ", c.MachineOBJ);
  f.Ref("ChairNPC", c.ChairNPC);
  f.Ref("Movepoint", c.Movepoint);
  // The seat customers appear in three steps: a table names exactly three seats.
  if (f.Has("ChairNPC") && c.ChairNPC.size() != 3)
    f.Fail("ChairNPC", "exactly 3 seats", std::to_string(c.ChairNPC.size()) + " seats");
}

// Operations every table offers to scene-wired events.
template <class T>
void MachineOps(engine::SceneRegistry& r, const std::string& type) {
  // The lambdas capture nothing and receive the component on each call, so one registration serves
  // every table of the type. The event's argument is ignored because these methods take none.
  r.Operation<T>(type, "Init", [](T& c, const EventArg&) { c.Init(); });
  r.Operation<T>(type, "GenerateChips", [](T& c, const EventArg&) { c.GenerateChips(); });
  r.Operation<T>(type, "AddAllChipToPlayer", [](T& c, const EventArg&) { c.AddAllChipToPlayer(); });
  r.Operation<T>(type, "ClearChips", [](T& c, const EventArg&) { c.ClearChips(); });
}

template <class T>
void PayableOps(engine::SceneRegistry& r, const std::string& type) {
  // Brings in the shared operations under the same type name, so a bought table needs only this
  // one call.
  MachineOps<T>(r, type);
  r.Operation<T>(type, "RefreshChairNPC", [](T& c, const EventArg&) { c.RefreshChairNPC(); });
  // The amount comes from the event's argument; 100 is the same as the pad's kStep, but the two
  // are not linked in code.
  r.Operation<T>(type, "UnlockWithMoney", [](T& c, const EventArg& a) { c.UnlockWithMoney(a.Int(100)); });
}

}  // namespace

// Registers each component's reader under the name scenes use, followed by the operations that
// scene events may call on it. The name is repeated as a plain string in every call, so a new
// operation must spell it exactly as its component does.
void RegisterMachineComponents(engine::SceneRegistry& r) {
  r.Component<RolleteMachine>("RolleteMachine", [](RolleteMachine& c, FieldReader& f) { ReadPayable(c, f); });
  PayableOps<RolleteMachine>(r, "RolleteMachine");
  // Switching the table on and off is registered per type, since each bought family has its own
  // method names for it.
  r.Operation<RolleteMachine>("RolleteMachine", "EnableCasino",
                              [](RolleteMachine& c, const EventArg&) { c.EnableCasino(); });
  r.Operation<RolleteMachine>("RolleteMachine", "DisableCasino",
                              [](RolleteMachine& c, const EventArg&) { c.DisableCasino(); });

  r.Component<DiceMachine>("DiceMachine", [](DiceMachine& c, FieldReader& f) { ReadPayable(c, f); });
  PayableOps<DiceMachine>(r, "DiceMachine");
  r.Operation<DiceMachine>("DiceMachine", "EnableDice",
                           [](DiceMachine& c, const EventArg&) { c.EnableDice(); });
  r.Operation<DiceMachine>("DiceMachine", "DisableDice",
                           [](DiceMachine& c, const EventArg&) { c.DisableDice(); });

  r.Component<CardMachine>("CardMachine", [](CardMachine& c, FieldReader& f) { ReadPayable(c, f); });
  PayableOps<CardMachine>(r, "CardMachine");
  r.Operation<CardMachine>("CardMachine", "EnableTable",
                           [](CardMachine& c, const EventArg&) { c.EnableTable(); });
  r.Operation<CardMachine>("CardMachine", "DisableTable",
                           [](CardMachine& c, const EventArg&) { c.DisableTable(); });

  // A horse table has no price or seats to read, so it starts from ReadMachine and adds its
  // runners and track.
  r.Component<HorseMachine>("HorseMachine", [](HorseMachine& c, FieldReader& f) {
    ReadMachine(c, f);
    f.Ref("RedHorseTrans", c.RedHorseTrans);
    f.Ref("BlackHorseTrans", c.BlackHorseTrans);
    f.Ref("HorseTrack", c.HorseTrack);
  });
  // PayableOps would not fit here: it calls RefreshChairNPC and UnlockWithMoney, which come with
  // PayableMachine.
  MachineOps<HorseMachine>(r, "HorseMachine");

  r.Component<RaceMachine>("RaceMachine", [](RaceMachine& c, FieldReader& f) {
    ReadMachine(c, f);
    f.Ref("RedCarTrans", c.RedCarTrans);
    f.Ref("BlackCarTrans", c.BlackCarTrans);
    f.Ref("TrackPoint", c.TrackPoint);
  });
  MachineOps<RaceMachine>(r, "RaceMachine");

  r.Component<MachineUpgradeUI>("MachineUpgradeUI", [](MachineUpgradeUI& c, FieldReader& f) {
    // The order of the rows sets the levels. With no rows, the panel has nothing to sell and keeps
    // both buttons unpressable.
    f.Array<MachineUIData>("MachineData", c.MachineData, ReadUpgradeRow);
  });

  r.Component<MachineCollectMoney>("MachineCollectMoney", [](MachineCollectMoney& c, FieldReader& f) {
    f.ReadEnum("MiniGameTypeEnum", c.MiniGameTypeEnum, kFamilies);
  });
  // Needs no reader, as it takes no fields from scene data here.
  r.Component<ChipsTrigger>("ChipsTrigger");
  r.Component<ChipsCollectionTrigger>(
      "ChipsCollectionTrigger",
      [](ChipsCollectionTrigger& c, FieldReader& f) { f.Event("OnTriggerEntere", c.OnTriggerEntere); });
  r.Operation<ChipsCollectionTrigger>("ChipsCollectionTrigger", "InvokeEvent",
                                      [](ChipsCollectionTrigger& c, const EventArg&) { c.InvokeEvent(); });

  r.Component<MachineUnlock>("MachineUnlock", [](MachineUnlock& c, FieldReader& f) {
    // The pad serves the nearest table of this family. Only roulette, dice and card are accepted;
    // with another family the pad finds no table and takes no money.
    f.ReadEnum("MiniGameTypeEnum", c.MiniGameTypeEnum, kFamilies);
    f.Ref("TMP_Value", c.TMP_Value);
    f.Ref("TMP_Hint", c.TMP_Hint);
  });
  r.Component<MachineUITrigger>("MachineUITrigger", [](MachineUITrigger& c, FieldReader& f) {
    // Passed on with the upgrade event, where the panel uses it to pick the table it shows and
    // sells for.
    f.ReadEnum("MiniGameTypeEnum", c.MiniGameTypeEnum, kFamilies);
  });
}
