// Scene-data loaders of the table components. Field names are the C++ member names; families and
// numbers may be given by name ("RolleteGame", "One") or by value.
#include <cmath>
#include <nlohmann/json.hpp>

#include "machines/card_machine.h"
#include "machines/dice_machine.h"
#include "machines/horse_machine.h"
#include "machines/machine_collect_money.h"
#include "machines/machine_unlock.h"
#include "machines/machine_upgrade_ui.h"
#include "machines/npc_seat.h"
#include "machines/race_machine.h"
#include "machines/rollete_machine.h"
#include "machines/round_preview.h"
#include "platform/animator.h"
#include "platform/bezier.h"
#include "platform/look.h"
#include "platform/scene_data.h"
#include "platform/ui.h"

using engine::EventArg;
using engine::FieldReader;

namespace {

const auto& kFamilies = kMiniGameTypeNames;

// The macro uses the member names as the data keys, so renaming a member changes what scene data
// must say.
void ReadPile(ChipCollectData& d, FieldReader& f) {
  CASINO_FIELDS(f, d, SpwanPoint, TotalChips, Collection);
}

// Rows are looked up by level, so their order in the data is the level order. Each price pays for
// leaving its own row: ChipTimePrice in row 0 buys row 1, and the prices in the last row are not
// charged.
void ReadUpgradeRow(MachineUIData& d, FieldReader& f) {
  CASINO_FIELDS(f, d, ChipTime, ChipTimePrice, ChipCapacity, ChipCapacityPrice);
}

void ReadMaterial(engine::Material& m, FieldReader& f) {
  CASINO_FIELDS(f, m, color, texture, mainTextureOffset, mainTextureScale, worldTile, alpha, unlit);
}

// A list of Euler angles in degrees: [[x, y, z], ...].
void ReadAngles(FieldReader& f, const char* name, std::vector<engine::Vec3>& out) {
  // A missing key leaves the list as it was; a given one replaces it, since the list is cleared
  // before the first angle is added.
  const nlohmann::json* j = f.Raw(name);
  if (!j) return;
  if (!j->is_array()) f.Fail(name, "a list of Euler angles [[x, y, z], ...]", j->type_name());
  out.clear();
  for (size_t i = 0; i < j->size(); ++i) {
    const nlohmann::json& e = (*j)[i];
    // The size is tested before any element is touched, and the loop stops at the first bad
    // number. [0, 90] is refused for its size, [0, "90", 0] at k = 1.
    bool ok = e.is_array() && e.size() == 3;
    for (size_t k = 0; ok && k < 3; ++k) ok = e[k].is_number() && std::isfinite(e[k].get<double>());
    if (!ok)
      f.Fail(name, "Euler angles [x, y, z] of finite numbers",
             "element " + std::to_string(i) + " " + e.dump());
    // These reads have no check of their own, so they count on Fail above not returning for a bad
    // element.
    out.emplace_back(e[0].get<float>(), e[1].get<float>(), e[2].get<float>());
  }
}

// A list a round picks from at random: given, it must hold something; and a round piece given
// without its list cannot show its round.
template <class V>
void RequireList(FieldReader& f, const char* list, const V& values, const char* piece, const char* what) {
  // Call this after the list has been read, since it looks at the values as well as the keys. An
  // empty list that is given fails here; a missing list fails below only when its piece is given.
  // With neither key present the table passes, so a table without a visible round needs no list.
  if (f.Has(list) && values.empty()) f.Fail(list, std::string("at least one ") + what, "an empty list");
  if (!f.Has(list) && f.Has(piece))
    f.Fail(list, std::string("at least one ") + what + " for " + piece, "none");
}

// Reads what all tables share. The readers of the concrete tables run it first, directly or
// through ReadPayable, and then add their own fields.
void ReadMachine(MachineBase& c, FieldReader& f) {
  f.ReadEnum("MachineNoEnum", c.MachineNoEnum, kMachineNoNames);
  // Read apart from the other fields so that the check follows at once. The check does not ask
  // whether the key was given, so a default of 0 or less would be refused as well.
  CASINO_FIELDS(f, c, BatCharge);
  // A bet press stakes BatCharge chips: nothing or a negative charge would stake nothing, or mint.
  if (c.BatCharge <= 0) f.Fail("BatCharge", "a bet of at least 1 chip", std::to_string(c.BatCharge));
  CASINO_FIELDS(f, c, UpgradeFill, ChipsFullOBJ);
  f.Array<ChipCollectData>("ChipCollectDatas", c.ChipCollectDatas, ReadPile);
  CASINO_FIELDS(f, c, PlayPoint, PriceUI, LockOBJ, ChipsCollect, MachineUnlockOBJ, TableNPCs, chipSpwnPoint,
                Particles);
}

// For tables that are bought and have seats; the horse and race tables go through ReadMachine
// alone.
void ReadPayable(PayableMachine& c, FieldReader& f) {
  ReadMachine(c, f);
  // The seat count below is checked only when ChairNPC is given, so a table may leave the seats
  // out, but may not name two or four.
  CASINO_FIELDS(f, c, MachinePrice, Text_Price, MachineOBJ, ChairNPC, Movepoint);
  // The seat customers appear in three steps: a table names exactly three seats.
  if (f.Has("ChairNPC") && c.ChairNPC.size() != 3)
    f.Fail("ChairNPC", "exactly 3 seats", std::to_string(c.ChairNPC.size()) + " seats");
}

// Operations every table offers to scene-wired events.
template <class T>
void MachineOps(engine::SceneRegistry& r, const std::string& type) {
  // T is the concrete table class, so one template serves every table type. The type string must
  // match the name the component is registered under, as scene events address the operation by
  // that pair of names.
  r.Operation<T>(type, "Init", [](T& c, const EventArg&) { c.Init(); });
  r.Operation<T>(type, "GenerateChips", [](T& c, const EventArg&) { c.GenerateChips(); });
  r.Operation<T>(type, "AddAllChipToPlayer", [](T& c, const EventArg&) { c.AddAllChipToPlayer(); });
  r.Operation<T>(type, "ClearChips", [](T& c, const EventArg&) { c.ClearChips(); });
  r.Operation<T>(type, "StartMiniGame", [](T& c, const EventArg&) { c.StartMiniGame(); });
  r.Operation<T>(type, "StopMachine", [](T& c, const EventArg&) { c.StopMachine(); });
}

template <class T>
void PayableOps(engine::SceneRegistry& r, const std::string& type) {
  // Adds to the shared operations the two that need a PayableMachine; instantiating this for a
  // table without them would not compile.
  MachineOps<T>(r, type);
  r.Operation<T>(type, "RefreshChairNPC", [](T& c, const EventArg&) { c.RefreshChairNPC(); });
  // The 100 equals MachineUnlock::kStep but is written out here, so changing the pad's step does
  // not change this amount.
  r.Operation<T>(type, "UnlockWithMoney", [](T& c, const EventArg& a) { c.UnlockWithMoney(a.Int(100)); });
}

}  // namespace

// Ties component names in scene data to their readers and operations. Each table type gets its
// reader first and then its operations, all under the same name. These strings are part of the
// scene format: changing one means changing the scenes that use it.
void RegisterMachineComponents(engine::SceneRegistry& r) {
  r.Component<RolleteMachine>("RolleteMachine", [](RolleteMachine& c, FieldReader& f) {
    ReadPayable(c, f);
    CASINO_FIELDS(f, c, CasinoRounder, RoundCenterTrans, BallTrans, Ball, RedPoints, BlackPoints, RotateSpeed,
                  ballSpeed, roulletePlay);
    // Both pocket lists hang on CasinoRounder: a scene that gives the wheel but no RedPoints is
    // refused with RedPoints named, rather than failing when a round has to pick a pocket.
    RequireList(f, "RedPoints", c.RedPoints, "CasinoRounder", "red pocket");
    RequireList(f, "BlackPoints", c.BlackPoints, "CasinoRounder", "black pocket");
  });
  PayableOps<RolleteMachine>(r, "RolleteMachine");
  r.Operation<RolleteMachine>("RolleteMachine", "EnableCasino",
                              [](RolleteMachine& c, const EventArg&) { c.EnableCasino(); });
  r.Operation<RolleteMachine>("RolleteMachine", "DisableCasino",
                              [](RolleteMachine& c, const EventArg&) { c.DisableCasino(); });

  r.Component<DiceMachine>("DiceMachine", [](DiceMachine& c, FieldReader& f) {
    ReadPayable(c, f);
    CASINO_FIELDS(f, c, RedDiceTrans, BlackDiceTrans);
    // The angle lists have a reader of their own, which checks each triple and names the index of
    // a bad one.
    ReadAngles(f, "EVENCollection", c.EVENCollection);
    ReadAngles(f, "ODDCollection", c.ODDCollection);
    // RedDiceTrans stands for the whole dice round here: giving it asks for both the even and the
    // odd list.
    RequireList(f, "EVENCollection", c.EVENCollection, "RedDiceTrans", "even-face angle");
    RequireList(f, "ODDCollection", c.ODDCollection, "RedDiceTrans", "odd-face angle");
  });
  PayableOps<DiceMachine>(r, "DiceMachine");
  r.Operation<DiceMachine>("DiceMachine", "EnableDice",
                           [](DiceMachine& c, const EventArg&) { c.EnableDice(); });
  r.Operation<DiceMachine>("DiceMachine", "DisableDice",
                           [](DiceMachine& c, const EventArg&) { c.DisableDice(); });

  r.Component<CardMachine>("CardMachine", [](CardMachine& c, FieldReader& f) {
    ReadPayable(c, f);
    // The face goes into slots 0 and 2 (top and bottom) of the card's renderer.
    f.Ref("CardTrans", c.CardTrans, "renderer of at least 3 material slots", [](engine::Object* o) {
      // An object without a renderer is refused like one with too few slots; slot 2 is the highest
      // index used, hence at least three.
      auto* r = o->GetComponent<engine::MeshRenderer>();
      return r && r->materials.size() >= 3;
    });
    f.Array<engine::Material>("CardTextures", c.CardTextures, ReadMaterial);
    // Either key brings the check on, so naming CardTrans without its faces is refused too. The
    // order of the two faces matters: black is first, red second.
    if ((f.Has("CardTextures") || f.Has("CardTrans")) && c.CardTextures.size() != 2)
      f.Fail("CardTextures", "2 card faces (black, red)", std::to_string(c.CardTextures.size()) + " faces");
  });
  PayableOps<CardMachine>(r, "CardMachine");
  r.Operation<CardMachine>("CardMachine", "EnableTable",
                           [](CardMachine& c, const EventArg&) { c.EnableTable(); });
  r.Operation<CardMachine>("CardMachine", "DisableTable",
                           [](CardMachine& c, const EventArg&) { c.DisableTable(); });

  r.Component<HorseMachine>("HorseMachine", [](HorseMachine& c, FieldReader& f) {
    ReadMachine(c, f);
    CASINO_FIELDS(f, c, RedHorseTrans, BlackHorseTrans, HorseTrack, HorsePath, horseAnimator, RedOffset,
                  BlackOffset);
  });
  // Races take the shared operations only, since seats and step-by-step payment belong to
  // PayableMachine.
  MachineOps<HorseMachine>(r, "HorseMachine");

  r.Component<RaceMachine>("RaceMachine", [](RaceMachine& c, FieldReader& f) {
    ReadMachine(c, f);
    CASINO_FIELDS(f, c, RedCarTrans, BlackCarTrans, TrackPoint, pathCreator1, pathCreator2, RedOffset,
                  BlackOffset);
  });
  MachineOps<RaceMachine>(r, "RaceMachine");

  r.Component<RoundPreview>("RoundPreview", [](RoundPreview& c, FieldReader& f) {
    CASINO_FIELDS(f, c, table, delay, every, red, black, hold);
  });
  // Registered without a reader, so a seat takes no fields from scene data here.
  r.Component<NPCSeat>("NPCSeat");
  r.Operation<NPCSeat>("NPCSeat", "Init", [](NPCSeat& c, const EventArg&) { c.Init(); });

  r.Component<MachineUpgradeUI>("MachineUpgradeUI", [](MachineUpgradeUI& c, FieldReader& f) {
    // This table is not just for display: purchases take their prices from it and store the index
    // of the next row as the new level.
    f.Array<MachineUIData>("MachineData", c.MachineData, ReadUpgradeRow);
    // The panel's widgets are read beside the panel's own code, so a new widget's field is added
    // there.
    ReadMachineUpgradePanel(c, f);
  });

  r.Component<MachineCollectMoney>("MachineCollectMoney", [](MachineCollectMoney& c, FieldReader& f) {
    f.ReadEnum("MiniGameTypeEnum", c.MiniGameTypeEnum, kFamilies);
  });
  r.Component<ChipsTrigger>("ChipsTrigger");
  r.Component<ChipsCollectionTrigger>(
      "ChipsCollectionTrigger",
      [](ChipsCollectionTrigger& c, FieldReader& f) { CASINO_FIELDS(f, c, OnTriggerEntere); });
  r.Operation<ChipsCollectionTrigger>("ChipsCollectionTrigger", "InvokeEvent",
                                      [](ChipsCollectionTrigger& c, const EventArg&) { c.InvokeEvent(); });

  // TMP_Hint may be left out: the pad then skips its hint and still takes payments.
  r.Component<MachineUnlock>("MachineUnlock", [](MachineUnlock& c, FieldReader& f) {
    f.ReadEnum("MiniGameTypeEnum", c.MiniGameTypeEnum, kFamilies);
    CASINO_FIELDS(f, c, TMP_Value, TMP_Hint);
  });
  r.Component<MachineUITrigger>("MachineUITrigger", [](MachineUITrigger& c, FieldReader& f) {
    // The family given here travels with the upgrade event and decides which family's nearest
    // table the panel opens for.
    f.ReadEnum("MiniGameTypeEnum", c.MiniGameTypeEnum, kFamilies);
  });
}
